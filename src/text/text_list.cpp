#include "text/text_list.h"

#include <algorithm>
#include <string>

#include "engine/card_navigation.h"
#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/list_arrows.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/still_on_show.h"
#include "guide/guide.h"
#include "platform/database.h"
#include "text/cards.h"
#include "text/text_pane.h"

namespace {

constexpr int16_t kRowsMoveUp = 1;  // list_scroll_direction of a down arrow

// Appends the current row of `rs`; false (and nothing added) when its title or
// code is Null, which ends the fill.
bool add_row(platform::TreeList& list, const platform::RecordSet& rs, double points, bool bold) {
    const platform::Value testo = rs.Fields("testo");
    const platform::Value codice = rs.Fields("codice");
    if (testo.is_null() || codice.is_null()) return false;
    list.AddItem(testo.str());
    const int32_t row = list.ListCount() - 1;
    list.set_ItemData(row, codice.int32());
    list.set_ListLevel(row, 0);
    list.set_ItemFontSize(row, points);
    list.set_ItemBold(row, bold);
    return true;
}

// Adds every row of a query as an 8-point row; false when the fill must end.
bool add_query_rows(platform::TreeList& list, platform::RecordSet& rs, const std::string& sql) {
    if (!rs.query(sql)) return false;
    for (; !rs.Eof(); rs.MoveNext())
        if (!add_row(list, rs, 8.0, false)) return false;
    return true;
}

// The header row: the card at `row` of the screen table, 10 points, bold.
void add_header(platform::TreeList& list, const ScreenRow& row) {
    list.AddItem(row.testo);
    const int32_t r = list.ListCount() - 1;
    list.set_ItemData(r, row.codice);
    list.set_ListLevel(r, 0);
    list.set_ItemFontSize(r, 10.0);
    list.set_ItemBold(r, true);
}

std::string children_of(int32_t parent, const char* tipo) {
    return "select * from struttura where padre=" + platform::sql_num(parent) + " and tipo='" + tipo +
           "' order by ord_indice,codice";
}

// Moves a list by two rows in the held arrow's direction.
void move_two_rows(Guide& g, platform::TreeList& list) {
    const int saved = list.UpdateMode;
    list.UpdateMode = 1;
    if (g.list_scroll_direction == kRowsMoveUp)
        list.set_TopIndex(list.TopIndex() + 2);
    else
        list.set_TopIndex(std::max(list.TopIndex() - 2, 0));
    list.UpdateMode = saved;
}

}  // namespace

void fill_text_list(Guide& g, int32_t padre) {
    platform::TreeList& list = g.main.lista_testo;
    list.ItemColor = platform::rgb(255, 255, 255);
    list.SelectedItemColor = g.colour_card_title;
    list.PlusPicture = platform::load_picture(media_path(g, "utility\\plus.bmp"));
    list.MinusPicture = platform::load_picture(media_path(g, "utility\\minus.bmp"));

    const ScreenRow& current = row_at(g, g.current_row);
    g.target_row = find_screen_row(g, current.padre);
    const std::string& tipo = current.tipo;

    if (tipo == layout::testo_icone_lista || tipo == layout::testo_lista2) {
        g.group_code = layout_key(g, g.target_row) == layout::testo_icone_lista ? current.padre : g.current_code;
        g.target_row = find_screen_row(g, g.group_code);
        if (valid_row(g.target_row)) add_header(list, row_at(g, g.target_row));
        add_query_rows(list, g.Data2, children_of(g.group_code, layout::testo_icone_lista));
    } else if (tipo == layout::testo) {
        add_query_rows(list, g.Data1, "select * from struttura where codice=" + platform::sql_num(g.current_code));
    } else if (padre >= 3141 && padre <= 3145) {
        g.target_row = find_screen_row(g, padre);
        const int32_t grandparent = row_at(g, g.target_row).padre;
        if (!g.Data2.query("select * from struttura where padre=" + platform::sql_num(grandparent) +
                           " order by ord_indice,codice"))
            return;
        for (; !g.Data2.Eof(); g.Data2.MoveNext()) {
            const platform::Value chapter = g.Data2.Fields("codice");
            if (chapter.is_null()) return;
            if (!add_query_rows(list, g.Data1, children_of(chapter.int32(), layout::testo_lista))) return;
        }
    } else if (std::to_string(g.current_code).rfind("341", 0) == 0) {
        g.target_row = find_screen_row(g, current.padre);
        g.group_code = layout_key(g, g.target_row) == layout::testo_lista ? current.padre : g.current_code;
        g.target_row = find_screen_row(g, g.group_code);
        if (valid_row(g.target_row)) add_header(list, row_at(g, g.target_row));
        add_query_rows(list, g.Data2, children_of(g.group_code, layout::testo_lista));
    } else {
        add_query_rows(list, g.Data1, children_of(padre, layout::testo_lista));
    }
}

void show_text_list(Guide& g, const TextListPlace& place, int32_t padre, TextListShow what) {
    platform::TreeList& list = g.main.lista_testo;
    place_on_stage(g, list, place.x, place.y, place.w, place.h);
    // Rows a screen before kept with keep::list would mix with this card's.
    list.Clear();
    fill_text_list(g, padre);
    list.Visible = true;
    list.Update();
    if (what.select_current) select_current_text_rows(g);
    if (what.arrows) update_text_list_arrows(g);
}

void select_current_text_rows(Guide& g) {
    platform::TreeList& list = g.main.lista_testo;
    const int saved = list.UpdateMode;
    list.UpdateMode = 0;
    for (int32_t r = 0; r < list.ListCount(); ++r)
        if (list.ItemData(r) == g.current_code) list.set_Selected(r, true);
    list.UpdateMode = saved;
}

void hide_text_list(Guide& g) {
    g.main.scrolldown[1].Visible = false;
    g.main.scrollup[1].Visible = false;
    g.main.lista_testo.Visible = false;
    g.main.lista_testo.Clear();
}

void drop_text_list_left_on_show(Guide& g) {
    if (g.main.lista_testo.Visible && g.keep_mode != keep::list) hide_text_list(g);
}

void update_text_list_arrows(Guide& g) {
    platform::TreeList& list = g.main.lista_testo;
    auto& up = g.main.scrollup[1];
    auto& down = g.main.scrolldown[1];
    const int32_t tx = g.twips_per_pixel_x, ty = g.twips_per_pixel_y;
    up.Left = down.Left = list.Left + list.Width - 12 * tx;
    up.Top = list.Top - 8 * ty;
    down.Top = list.Top + list.Height + 8 * ty;
    const int saved = list.UpdateMode;
    list.UpdateMode = 1;
    int16_t rect[4] = {0, 0, 0, 0};
    list.ItemRect(list.LastVisible(), 1, rect);
    const bool last_row_fits = (int32_t(rect[3]) - 3) * ty <= list.Height;
    down.Visible = !(last_row_fits && list.LastVisible() >= list.ListCount() - 1);
    up.Visible = list.TopIndex() >= 1;
    list.UpdateMode = saved;
}

void update_index_list_arrows(Guide& g) { update_tree_list_arrows(g, g.main.listaindice); }

namespace {

// The code and screen row of the chosen item when it names another screen of
// the title; a code with no screen row opens nothing and changes nothing.
bool chosen_item(Guide& g, int32_t& code, int16_t& row) {
    platform::TreeList& list = g.main.lista_testo;
    code = list.ItemData(list.ListIndex);
    row = find_screen_row(g, code);
    return code > 0 && code != g.current_code && row >= 0;
}

// The item's screen opens in place of the one on show.
void open_text_list_item(Guide& g) {
    int32_t c = 0;
    int16_t row = -1;
    if (chosen_item(g, c, row)) {
        g.input_ready = 0;
        push_history(g);
        // The next screen keeps the list, with the row selected (a card without
        // a list changes the whole screen): set once the pause is over, so
        // that a screen opened in it does not keep the list instead.
        const keep::Mode keep = layout_key(g, row) == layout::testo_img ? keep::nothing : keep::list;
        g.hovered_target = c;
        g.target_row = row;
        g.current_code = c;
        g.current_row = g.target_row;
        const StillOnShow still(g);
        g.rt.loop().do_events();
        // Another screen opened in the pause: the click is over.
        if (!still()) return;
        g.keep_mode = keep;
        open_screen_by_index(g, g.current_row);
        // Input comes through once the card is built (its build lets it in):
        // a screen opened before that would close the card with the list
        // still kept for it, and the list would stay over that screen.
        if (g.build_pending == 0) g.input_ready = 1;
    }
}

}  // namespace

void show_text_list_item_in_card(Guide& g) {
    platform::TreeList& list = g.main.lista_testo;
    int32_t c = 0;
    int16_t row = -1;
    if (chosen_item(g, c, row)) {
        g.input_ready = 0;
        push_history(g);
        g.current_code = c;
        g.current_row = row;
        load_card_sequence(g);
        place_card_navigation(g);
        clear_text_pane(g);
        load_text_pane(g, text_document_path(g, int64_t(c) * 10 + 1));
        const StillOnShow still(g);
        g.rt.loop().do_events();
        // Another screen opened in the pause: this card's text and list are gone.
        if (!still()) return;
        g.main.testo[0].Visible = true;
        setup_text_scrollbar(g);
        recolour_strip_icons(g);
        const int saved = list.UpdateMode;
        list.UpdateMode = 0;
        list.set_Selected(list.ListIndex, true);
        list.UpdateMode = saved;
        update_text_list_arrows(g);
        g.input_ready = 1;
    }
}

void lista_testo_Click(Guide& g) {
    platform::TreeList& list = g.main.lista_testo;
    if (g.input_ready == 1) {
        const ScreenKind& record = kind_on_show(g);
        if (const auto own = record.text_list_click)
            own(g);
        else if (record.scroll_arrows == ScrollArrows::TextAndList)
            open_text_list_item(g);
    }
    // Whatever the click did, the keys go to the text beside the list.
    if (list.Visible && g.main.testo[0].Visible) g.rt.set_focus(&g.main.testo[0]);
}

void lista_testo_MouseMove(Guide& g, float x, float y) {
    if (g.main.didaimg.Visible) g.main.didaimg.Visible = false;
    for (platform::Control* c : std::initializer_list<platform::Control*>{
             &g.main.tenda1, &g.main.tenda2, &g.main.tenda3, &g.main.tenda4, &g.main.tendina})
        c->Visible = false;
    platform::TreeList& list = g.main.lista_testo;
    const int32_t px = nearest_int(x / g.twips_per_pixel_x);
    const int32_t py = nearest_int(y / g.twips_per_pixel_y);
    bool hand = list.HitTest(px, py, 2) > -1;
    if (!hand) {
        const int32_t r = list.HitTest(px, py, 1);
        hand = r > -1 && list.ItemData(r) != g.current_code;
    }
    if (hand) {
        if (g.cursor_kind != 1) set_cursor_hand(g, g.main);
    } else if (g.cursor_kind != 0) {
        set_cursor_default(g, g.main);
    }
}

void lista_testo_VScroll(Guide& g) {
    move_two_rows(g, g.main.lista_testo);
    update_text_list_arrows(g);
}

void timer_scroll_lista_Timer(Guide& g) {
    const ScrollArrows arrows = kind_on_show(g).scroll_arrows;
    if (arrows == ScrollArrows::TextAndList) {
        lista_testo_VScroll(g);
    } else if (arrows == ScrollArrows::IndexTextAndList) {
        // The index list's scroll step (its own scroll notification, the wheel, only sets its arrows).
        move_two_rows(g, g.main.listaindice);
        update_index_list_arrows(g);
    }
    // The album tree and the panorama view take their ticks with their own screens.
}
