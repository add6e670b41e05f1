#include "media/video_hooks.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "engine/background.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/window_click.h"
#include "guide/guide.h"
#include "platform/strings.h"

namespace {

using platform::is_one_of;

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

// A lead-in video restores as the menu it led to (empty: nothing).
std::string lead_in_reopens(const Guide& g, const HistoryEntry& e) {
    const std::string& key = layout_key(g, e.row);
    if (is_one_of(key, {layout::Brund_menu, layout::Brund_mappamenuicone, layout::menuvideo})) return kind::menu_icone;
    if (is_one_of(key, {layout::video_menuroll, layout::Videoaudio_menurighe})) return kind::menu;
    return {};
}

}  // namespace

void set_video_hooks(Guide& g) {
    set_kind_hooks(g, kind::sigla_cd_video,
                   {.window_click = [](Guide& gg) { open_kind(gg, kind::mainmenu); },
                    .load_background = load_opening_video_background});
    set_kind_hooks(g, kind::sigla_video,
                   {.save_history = save_code_and_row,
                    .restore_history = restore_code_and_row_without_intro,
                    .restore_opens = lead_in_reopens,
                    .window_click = [](Guide& gg) { open_after_lead_in(gg); },
                    // Over the icon map of "Brund+mappamenuicone" its picture and hot-spot map stay.
                    .keeps_background_control =
                        [](const Guide& gg) {
                            return layout_key(gg, gg.current_row) == layout::Brund_mappamenuicone &&
                                   background_is_rows_own(gg);
                        }});
    set_kind_hooks(g, kind::scheda_video,
                   {.save_history = save_code_and_row,
                    .restore_history = restore_code_and_row,
                    .window_click = [](Guide& gg) { click_icon_screen(gg, false); }});
    set_kind_hooks(g, kind::videoaudio_icone,
                   {.save_history = save_code_and_row,
                    .restore_history = restore_code_and_row,
                    .window_click = [](Guide& gg) { open_remembered_target(gg); }});
    set_kind_hooks(g, kind::scheda_videomenu,
                   {.save_history = save_code_and_row, .restore_history = restore_code_and_row});
    for (const char* card : {kind::scheda_videotestoimg, kind::scheda_videoaudiotestoimg})
        set_kind_hooks(g, card, {.save_history = save_card_view, .restore_history = restore_card_text_and_picture});
}
