#include "engine/card_navigation.h"

#include <cstdint>
#include <string>

#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "guide/guide.h"
#include "platform/database.h"

namespace {

bool begins_with_314(int64_t code) { return std::to_string(code).rfind("314", 0) == 0; }

bool is_list_or_grouping(const std::string& key) {
    return key == layout::testo_icone_lista || key == layout::testo_lista || key == layout::testo_lista2 ||
           key == "raggruppamento";
}

// A grouping row is never shown: its first child stands for it. Codes that
// do not fit 32 bits give -1, which no row holds.
int32_t first_child_of_grouping(int32_t code) {
    if (begins_with_314(code)) return 31411;
    const int64_t child = int64_t(code) * 10 + 1;
    return child > INT32_MAX || child < INT32_MIN ? -1 : int32_t(child);
}

// The click on an arrow: step is +1 for the next card, -1 for the previous.
void leaf_through(Guide& g, int step) {
    g.hovered_target = g.group_code;
    if (g.input_ready != 1) return;

    int i = 0;
    for (int k = 1; k <= g.sequence_count; ++k) {
        if (g.sequence_codes[k] == g.hovered_target) {
            i = k;
            break;
        }
    }
    if (i == 0) return;

    int n;
    if (step > 0)
        n = i < g.sequence_count ? i + 1 : 1;
    else
        n = i > 1 ? i - 1 : g.sequence_count;

    g.hovered_target = g.sequence_codes[n];
    g.target_row = find_screen_row(g, g.hovered_target);
    if (valid_row(g.target_row) && g.screen_table[g.target_row].tipo == "raggruppamento") {
        g.hovered_target = first_child_of_grouping(g.hovered_target);
        g.target_row = find_screen_row(g, g.hovered_target);
    }
    if (step < 0 && g.current_code == g.hovered_target) return;
    // A code with no row, or a row that opens nothing, leaves the card on show as it is.
    if (!valid_row(g.target_row)) return;

    // Only a plain slide show is recorded: it comes back through the back step when it ends.
    const bool push = g.screen_table[g.target_row].tipo == layout::slide;
    jump_to_code(g, g.hovered_target, {.push = push});
}

void hover_arrow(Guide& g) {
    if (g.cursor_kind != 1) set_cursor_hand(g, g.main);
}

}  // namespace

void load_card_sequence(Guide& g) {
    const int16_t parent_row =
        valid_row(g.current_row) ? find_screen_row(g, g.screen_table[g.current_row].padre) : int16_t(-1);
    g.target_row = parent_row;

    if (valid_row(parent_row) && is_list_or_grouping(g.screen_table[parent_row].tipo)) {
        const int32_t parent_code = g.screen_table[parent_row].codice;
        g.hovered_target = parent_code;
        g.group_code = begins_with_314(parent_code) ? 314 : parent_code;
    } else {
        g.group_code = g.current_code;
    }

    const int16_t group_row = find_screen_row(g, g.group_code);
    g.target_row = group_row;

    // Without a group row there is no sequence to leaf through: no arrows.
    g.sequence_count = 0;
    if (!valid_row(group_row)) return;
    g.Data1.query("select * from struttura where padre=" + platform::sql_num(g.screen_table[group_row].padre) +
                  " and scorrimento=1 order by ord_indice,codice");

    // At most kSequenceCapacity cards; rows beyond them are left out.
    int16_t k = 0;
    for (; !g.Data1.Eof(); g.Data1.MoveNext()) {
        if (k < kSequenceCapacity) g.sequence_codes[++k] = g.Data1.Fields("codice").int32();
    }
    g.sequence_count = k;
}

void place_card_navigation(Guide& g) {
    const bool screen_640 = g.rt.screen_width_twips() == platform::kStageWidth * g.twips_per_pixel_x;
    const int32_t top = screen_640 ? 25 : 20;
    g.main.next_scheda.Left = 615 * g.twips_per_pixel_x + g.stage_left;
    g.main.next_scheda.Top = top * g.twips_per_pixel_y + g.stage_top;
    g.main.previous_scheda.Left = 600 * g.twips_per_pixel_x + g.stage_left;
    g.main.previous_scheda.Top = top * g.twips_per_pixel_y + g.stage_top;

    const bool shown = g.sequence_count >= 2;
    g.main.next_scheda.Visible = shown;
    g.main.previous_scheda.Visible = shown;
}

void hide_card_navigation(Guide& g) {
    g.main.next_scheda.Visible = false;
    g.main.previous_scheda.Visible = false;
}

namespace main_form {

void next_scheda_Click(Guide& g) { leaf_through(g, +1); }
void previous_scheda_Click(Guide& g) { leaf_through(g, -1); }
void next_scheda_MouseMove(Guide& g, int, int, float, float) { hover_arrow(g); }
void previous_scheda_MouseMove(Guide& g, int, int, float, float) { hover_arrow(g); }

}  // namespace main_form
