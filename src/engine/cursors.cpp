#include "engine/cursors.h"

#include "engine/screen_table.h"
#include "guide/guide.h"
#include "platform/cursor.h"

namespace {

void set_custom_cursor(Guide& g, platform::Form& window, int16_t kind, const char* file) {
    g.cursor_kind = kind;
    if (g.loaded_cursor_kind != kind) {
        // The file always goes into the main window's cursor picture. A file
        // that cannot be read leaves no picture: the pointer then shows the
        // default arrow, and the kind is kept so that moves do not retry.
        g.main.MouseIcon = g.rt.load_cursor(media_path(g, std::string("utility\\") + file));
        g.loaded_cursor_kind = kind;
    }
    window.MousePointer = platform::kPointerCustom;
    g.rt.update_cursor();
}

}  // namespace

void set_cursor_default(Guide& g, platform::Form& window) {
    g.cursor_kind = 0;
    window.MousePointer = platform::kPointerDefault;
    g.rt.update_cursor();
}

void set_cursor_hand(Guide& g, platform::Form& window) { set_custom_cursor(g, window, 1, "indica.cur"); }
void set_cursor_lens(Guide& g, platform::Form& window) { set_custom_cursor(g, window, 2, "lente.cur"); }
void set_cursor_lens_alt(Guide& g, platform::Form& window) { set_custom_cursor(g, window, 3, "lente1.cur"); }
void set_cursor_text(Guide& g, platform::Form& window) { set_custom_cursor(g, window, 4, "testo.cur"); }

// ---- The cursor rule ----

void cursor_rule_hand(Guide& g) {
    if (g.cursor_kind != 1) set_cursor_hand(g, g.main);
}

void hand_on_move(Guide& g, int, int, float, float) { cursor_rule_hand(g); }

void lens_on_move(Guide& g, int, int, float, float) { cursor_rule_lens(g); }

void cursor_rule_lens(Guide& g) {
    if (g.cursor_kind != 2) set_cursor_lens(g, g.main);
}

void cursor_rule_default(Guide& g) {
    if (g.cursor_kind != 0) set_cursor_default(g, g.main);
}
