#include "media/video_hooks.h"

#include <string>

#include "engine/background.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/window_click.h"
#include "guide/guide.h"

// The opening video never stops for its background: a stand-in, silently.
void load_opening_video_background(Guide& g, const std::string& path) {
    platform::ImageBox& sfondo = g.main.sfondo;
    const bool loaded = sfondo.set_FileName(path) || sfondo.set_FileName(media_path(g, "sfondi\\alc_sfd.BMP"));
    g.background_path = path;
    sfondo.Visible = true;
    if (!loaded) {
        // No picture will appear to raise Notify: build now, over what is painted.
        g.background_changed = 0;
        build_current_screen(g);
    }
}

// A lead-in video restores as the screen its lead-in route leads to (empty: nothing).
std::string lead_in_reopens(const Guide& g, const HistoryEntry& e) {
    const LeadInRoute* route = find_lead_in_route(e.kind, layout_key(g, e.row));
    return route ? route->opens : std::string();
}

bool lead_in_video_keeps_background(const Guide& g) {
    return layout_key(g, g.current_row) == layout::Brund_mappamenuicone && background_is_rows_own(g);
}
