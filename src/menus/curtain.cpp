#include "menus/curtain.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/cursors.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/still_on_show.h"
#include "guide/guide.h"
#include "menus/hover.h"
#include "platform/database.h"

namespace {

using platform::ArrowShape;
using platform::ControlArray;
using platform::Label;

int32_t px_x(const Guide& g, double px) { return static_cast<int32_t>(px * g.twips_per_pixel_x); }
int32_t px_y(const Guide& g, double px) { return static_cast<int32_t>(px * g.twips_per_pixel_y); }

double item_font_size(const Guide& g) { return 8.25 * g.font_scale; }

// The slots each level keeps: the bar's eight labels, then panels 1..4.
constexpr int kLevelSlots[kCurtainLevels] = {8, 25, 21, 15, 16};

// What makes one level of panels: its controls.
struct PanelLevel {
    platform::ImageBox* panel;
    ControlArray<Label>* labels;
    int label_count;
    ControlArray<ArrowShape>* marks;  // none on level 4
    int mark_count;
    platform::FrameShape* frame;
};

PanelLevel panel_level(Guide& g, int level) {
    forms::MainForm& m = g.main;
    switch (level) {
        case 1:
            return {&m.tenda1, &m.voce_tenda_aperta, 25, &m.triangolo, 25, &m.Shape1};
        case 2:
            return {&m.tenda2, &m.voce_tenda_aperta2, 24, &m.triangolo2, 16, &m.Shape2};
        case 3:
            return {&m.tenda3, &m.voce_tenda_aperta3, 15, &m.triangolo3, 15, &m.Shape3};
        default:
            return {&m.tenda4, &m.voce_tenda_aperta4, 16, nullptr, 0, &m.Shape4};
    }
}

// The item in slot `slot` of a level (0 the bar); none outside its slots.
const CurtainItem* slot_item(const Guide& g, int level, int slot) {
    if (slot < 0 || slot >= kLevelSlots[level]) return nullptr;
    return &g.curtain_levels[level].items[slot];
}

// The target code of slot `slot` of a level; none outside its slots.
std::optional<int32_t> slot_target(const Guide& g, int level, int slot) {
    const CurtainItem* item = slot_item(g, level, slot);
    if (!item) return std::nullopt;
    return item->target;
}

// Left edge of a panel of level 2..4 beside the panel above: on its right when
// there is room, else on its left, else at the screen's left edge.
int32_t beside(const Guide& g, const platform::Control& above, int32_t item_w) {
    const int32_t screen_w = g.rt.screen_width_twips();
    const int32_t pad = px_x(g, 16);
    if (above.Left + above.Width + item_w + pad < screen_w) return above.Left + above.Width;
    if (above.Left - item_w - pad > 0) return above.Left - item_w - pad;
    return 0;
}

void open_panel(Guide& g, int level) {
    forms::MainForm& m = g.main;
    const PanelLevel lv = panel_level(g, level);
    // Input off while the panel fills, and back at its end only as it was found:
    // the bar drops its panels over a screen still waiting for its build too.
    const bool input_was_on = g.input_ready == 1;
    if (level <= 2) g.input_ready = 0;
    const int16_t n = g.curtain_levels[level - 1].hovered;
    const std::optional<int32_t> parent = slot_target(g, level - 1, n);
    const platform::Color idle = g.colour_curtain;
    const double size = item_font_size(g);

    // Every row empty and hidden.
    for (int i = 0; i < lv.label_count; ++i) {
        Label& l = (*lv.labels)[i];
        l.FontBold = false;
        l.FontSize = size;
        l.set_Caption("");
        l.Visible = false;
    }
    for (int i = 0; i < lv.mark_count; ++i) {
        ArrowShape& a = (*lv.marks)[i];
        a.Visible = false;
        a.FillColor = a.LineColor = idle;
    }

    // The entries of this level under the hovered item, each in the row of its posizione.
    const int label_top = level == 1 ? 5 : 2, mark_top = level == 1 ? 6 : 4;
    int highest = 0;
    int32_t item_w = 0;
    std::vector<bool> marked(lv.mark_count, false);
    for (int i = 0; parent && i <= g.index_entry_last && i < kIndexRows; ++i) {
        const IndexEntry& e = g.index_entries[i];
        if (e.padre != *parent || e.indent != level) continue;
        const int s = e.posizione;
        if (s < 0 || s >= kLevelSlots[level]) continue;  // no row for it
        Label& l = (*lv.labels)[s];
        l.AutoSize = true;
        l.ForeColor = idle;
        l.FontSize = size;
        l.set_Caption(e.voce);
        l.Visible = true;
        l.Move(px_x(g, 4), px_y(g, 15 * s + label_top));
        if (s < lv.mark_count) {
            marked[s] = e.figli == 1;
            if (marked[s]) (*lv.marks)[s].Top = px_y(g, 15 * s + mark_top);
        }
        highest = std::max(highest, s);
        item_w = std::max(item_w, l.Width);
        g.curtain_levels[level].items[s] = {e.salto, e.immagine, e.figli};
    }

    // Beside the item it drops from, as wide as its widest row.
    platform::ImageBox& panel = *lv.panel;
    const int32_t pad = px_x(g, 16);
    int32_t left = 0, top = 0;
    switch (level) {
        case 1: {
            const int32_t bar_left = n >= 0 && n < 8 ? m.voce_tenda[n].Left : 0;
            left = bar_left + item_w + pad < g.rt.screen_width_twips() ? bar_left
                                                                       : g.rt.screen_width_twips() - item_w - pad;
            top = px_y(g, 20);
            break;
        }
        case 2:
            left = beside(g, m.tenda1, item_w);
            top = (n >= 0 && n < 25 ? m.voce_tenda_aperta[n].Top : 0) + px_y(g, 18);
            break;
        case 3:
            left = beside(g, m.tenda2, item_w);
            top = (n >= 0 && n < 24 ? m.voce_tenda_aperta2[n].Top : 0) + m.tenda2.Top - px_y(g, 2);
            break;
        default:
            left = beside(g, m.tenda3, item_w);
            top = (n >= 0 && n < 15 ? m.voce_tenda_aperta3[n].Top : 0) + m.tenda3.Top - px_y(g, 2);
            break;
    }
    panel.Move(left, top, item_w + pad, px_y(g, (highest + 1) * 15 + 5));
    if (level >= 3) panel.ZOrder(0);
    for (int i = 0; i < lv.label_count; ++i) {
        Label& l = (*lv.labels)[i];
        l.AutoSize = false;
        l.Width = item_w;
    }
    for (int i = 0; i < lv.mark_count; ++i) (*lv.marks)[i].Left = item_w + px_x(g, 6);

    // The frame, behind the rows.
    platform::FrameShape& frame = *lv.frame;
    if (level == 1) {
        frame.Move(px_x(g, 1), px_y(g, 4), panel.Width - px_x(g, 2), panel.Height - px_y(g, 5));
        platform::LineShape& line = m.line1_shape1;
        line.X1 = line.X2 = px_x(g, 1);
        line.Y1 = px_y(g, 4);
        line.Y2 = px_y(g, 4) + panel.Height - px_y(g, 5);
        line.BorderColor = idle;
        line.ZOrder(0);
    } else {
        frame.Move(px_x(g, 1), px_y(g, 1), panel.Width - px_x(g, 2), panel.Height - px_y(g, 2));
    }
    frame.BorderColor = idle;
    frame.ZOrder(1);

    panel.Visible = true;
    panel.ZOrder(0);
    const StillOnShow still(g);
    if (level <= 3) {
        g.rt.loop().do_events();
        for (int i = 0; i < lv.mark_count; ++i)
            if (marked[i]) (*lv.marks)[i].Visible = true;
    }
    // A screen opened in the pause, or the one on show still waiting for its
    // build, lets input through when its build is done.
    if (level <= 2 && still() && input_was_on) g.input_ready = 1;
}

void hide_panels_from(Guide& g, int level) {
    platform::ImageBox* panels[] = {&g.main.tenda1, &g.main.tenda2, &g.main.tenda3, &g.main.tenda4};
    for (int i = level; i <= 4; ++i) panels[i - 1]->Visible = false;
}

// Row k of a level in the hover colour, the others (and their markers) idle.
void highlight(Guide& g, int level, int k) {
    const platform::Color hover = g.colour_curtain_hover, idle = g.colour_curtain;
    if (level == 0) {
        const int count = std::min<int>(g.curtain_top_count, 8);
        for (int i = 0; i < count; ++i) g.main.voce_tenda[i].ForeColor = i == k ? hover : idle;
        return;
    }
    const PanelLevel lv = panel_level(g, level);
    for (int i = 0; i < lv.label_count; ++i) (*lv.labels)[i].ForeColor = i == k ? hover : idle;
    for (int i = 0; i < lv.mark_count; ++i) {
        ArrowShape& a = (*lv.marks)[i];
        const platform::Color c = i == k ? hover : idle;
        if (a.FillColor != c) a.FillColor = a.LineColor = c;
    }
}

void item_cursor(Guide& g, int level, int k) {
    const CurtainItem* item = slot_item(g, level, k);
    if (!item || item->target == g.current_code || item->link < 1)
        cursor_rule_default(g);
    else
        cursor_rule_hand(g);
}

void hover_item(Guide& g, int level, int k) {
    item_cursor(g, level, k);
    highlight(g, level, k);
    if (g.curtain_levels[level].hovered == k) return;
    hide_panels_from(g, level + 1);
    for (int i = level + 1; i <= 4; ++i) g.curtain_levels[i].hovered = -1;
    g.curtain_levels[level].hovered = static_cast<int16_t>(k);
    item_cursor(g, level, k);
    const CurtainItem* item = slot_item(g, level, k);
    if (!item || item->has_children != 1) return;
    if (level == 1) open_curtain_panel_2(g);
    if (level == 2) open_curtain_panel_3(g);
    if (level == 3) open_curtain_panel_4(g);
}

int32_t parent_of_row(const Guide& g, int32_t row) {
    return row >= 0 && row < kScreenRows ? g.screen_table[row].padre : 0;
}

// Opens the screen of a curtain item (level 0 the bar).
void click_item(Guide& g, int level, int k) {
    if (g.input_ready != 1) return;
    const std::optional<int32_t> target = slot_target(g, level, k);
    if (!target) return;
    // The item of the screen on show does not open it again (where current_code is its own).
    if (*target == g.current_code && !kind_on_show(g).curtain_opens_current_code) return;
    const int32_t old_parent = parent_of_row(g, g.current_row);
    // A target without a screen that opens leaves everything as it was.
    jump_to_code(g, *target, {}, [level, old_parent](Guide& gg) {
        for (platform::ImageBox* t :
             {&gg.main.tenda1, &gg.main.tenda2, &gg.main.tenda3, &gg.main.tenda4, &gg.main.tendina})
            t->Visible = false;
        set_cursor_default(gg, gg.main);
        if (level == 0) return;
        const int32_t new_parent = parent_of_row(gg, gg.current_row);
        if (new_parent != old_parent && new_parent != 4) gg.section_changed = 1;
    });
    if (level != 0) g.section_changed = 0;
}

}  // namespace

void init_curtain_bar(Guide& g) {
    forms::MainForm& m = g.main;
    const int32_t screen_w = g.rt.screen_width_twips();
    const platform::Color idle = g.colour_curtain;
    const double size = item_font_size(g);

    m.tendina.Move(0, 0, screen_w, px_y(g, 25));
    m.Line1.X1 = 0;
    m.Line1.X2 = screen_w;
    m.Line1.Y1 = m.Line1.Y2 = px_y(g, 24);
    m.Line1.BorderColor = idle;

    // One item per top-level entry, in the label of its posizione.
    int count = 0;
    for (int i = 0; i <= g.index_entry_last && i < kIndexRows; ++i) {
        const IndexEntry& e = g.index_entries[i];
        if (e.indent != 0) continue;
        const int n = e.posizione;
        if (n < 0 || n >= 8) continue;  // the bar has eight labels
        Label& l = m.voce_tenda[n];
        l.FontBold = false;
        l.ForeColor = idle;
        l.FontSize = size;
        l.set_Caption(e.voce);
        l.Visible = true;
        g.curtain_levels[0].items[n].target = e.salto;
        ++count;
    }
    g.curtain_top_count = static_cast<int16_t>(count);

    // Left to right, each after the width of the one before.
    const bool wide = g.rt.screen_width_px() > platform::kStageWidth;
    const int32_t gap = px_x(g, wide ? 18 : 20);
    for (int i = 0; i < std::min(count, 8); ++i) {
        Label& l = m.voce_tenda[i];
        l.FontSize = size;
        l.apply_autosize();
        l.Top = px_y(g, 7);
        l.Left = i == 0 ? px_x(g, wide ? 50 : 10) : m.voce_tenda[i - 1].Left + m.voce_tenda[i - 1].Width + gap;
    }

    // The look of the panels' markers and items.
    for (ControlArray<ArrowShape>* marks : {&m.triangolo, &m.triangolo2, &m.triangolo3})
        marks->for_each([&](int, ArrowShape& a) {
            a.FillColor = a.LineColor = idle;
            a.Width = px_x(g, 6);
            a.Height = px_y(g, 9);
        });
    for (ControlArray<Label>* items : {&m.voce_tenda_aperta2, &m.voce_tenda_aperta3, &m.voce_tenda_aperta4})
        items->for_each([](int, Label& l) {
            l.FontName = "Arial";
            l.BackOpaque = false;
        });
}

void open_curtain_panel_1(Guide& g) { open_panel(g, 1); }
void open_curtain_panel_2(Guide& g) { open_panel(g, 2); }
void open_curtain_panel_3(Guide& g) { open_panel(g, 3); }
void open_curtain_panel_4(Guide& g) { open_panel(g, 4); }

namespace main_form {

void voce_tenda_MouseMove(Guide& g, int index) {
    if (g.bars_intro_active == 1) return;
    highlight(g, 0, index);
    if (g.curtain_levels[0].hovered == index) return;
    hide_panels_from(g, 1);
    g.curtain_levels[0].hovered = static_cast<int16_t>(index);
    g.curtain_levels[1].hovered = -1;
    cursor_rule_hand(g);
    open_curtain_panel_1(g);
}

void voce_tenda_aperta_MouseMove(Guide& g, int index) { hover_item(g, 1, index); }
void voce_tenda_aperta2_MouseMove(Guide& g, int index) { hover_item(g, 2, index); }
void voce_tenda_aperta3_MouseMove(Guide& g, int index) { hover_item(g, 3, index); }
void voce_tenda_aperta4_MouseMove(Guide& g, int index) { highlight(g, 4, index); }

void voce_tenda_Click(Guide& g, int index) { click_item(g, 0, index); }
void voce_tenda_aperta_Click(Guide& g, int index) { click_item(g, 1, index); }
void voce_tenda_aperta2_Click(Guide& g, int index) { click_item(g, 2, index); }
void voce_tenda_aperta3_Click(Guide& g, int index) { click_item(g, 3, index); }
void voce_tenda_aperta4_Click(Guide& g, int index) { click_item(g, 4, index); }

void tendina_MouseMove(Guide& g) {
    if (g.input_ready != 1) return;
    g.curtain_levels[0].hovered = -1;
    hide_panels_from(g, 1);
    cursor_rule_default(g);
    highlight(g, 0, -1);
}

void tendina_Click(Guide& g) {
    if (!g.main.tendina.Visible || g.bars_intro_active != 1) return;
    g.main.tendina.Visible = false;
    g.bars_intro_active = 0;
    g.input_ready = 1;
}

void tenda1_MouseMove(Guide& /*g*/) {}

}  // namespace main_form
