#include "text/cards.h"

#include <algorithm>

#include "engine/background.h"
#include "engine/card_navigation.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/still_on_show.h"
#include "engine/toolbar.h"
#include "guide/guide.h"
#include "menus/hot_spots.h"
#include "menus/world_button.h"
#include "pictures/card_pictures.h"
#include "platform/database.h"
#include "platform/picture.h"
#include "text/card_steps.h"
#include "text/text_card.h"
#include "text/text_list.h"
#include "text/text_pane.h"

namespace {

std::string narration_path(const Guide& g) {
    return media_path(g, "audio\\" + row_at(g, g.current_row).prefisso + ".wav");
}

std::string card_text(const Guide& g, int k) { return text_document_path(g, int64_t(g.current_code) * 10 + k); }

// A button picture in fx_roll2 at stage (375, 110), whole.
void show_button(Guide& g, const char* file) {
    auto& b = g.main.fx_roll2;
    b.DrawMode = 1;
    b.AutoSize = true;
    b.set_FileName(media_path(g, std::string("utility\\") + file));
    place_at(g, b, 375, 110);
    b.Visible = true;
}

// The twips value of a Null-able aggregate, or the fallback.
std::optional<double> single_number(Guide& g, const std::string& sql) {
    if (!g.Data1.query(sql) || g.Data1.Eof()) return std::nullopt;
    return g.Data1.Fields("MaxOfUnico").number();
}

}  // namespace

// ---- Quotations card ----

void build_scheda_testoimgcitazioni(Guide& g) {
    const StillOnShow still(g);
    if (!begin_card_build(g, still)) return;
    if (!show_card_pictures(g, still)) return;
    if (!show_card_sequence(g, still)) return;
    if (!show_card_text_unless_kept(g, still)) return;
    if (!show_world_button(g, still)) return;
    // Like every other card build: a keep request is spent here, so the next
    // screen's close cannot keep a list or text of this card's predecessor.
    card_ready(g, true);
}

// ---- Narrated card ----

void build_scheda_audiotestoimg(Guide& g) {
    const StillOnShow still(g);
    load_hot_spot_table(g);
    mark_visited(g);
    load_card_pictures(g);
    if (!still()) return;
    // The stop button stands before the text is placed, so the pane keeps clear of it.
    show_button(g, "noaudio.bmp");
    show_card_text(g, still, 1, false, false);
    play_sound(g, narration_path(g));
    if (!still()) return;
    load_card_sequence(g);
    place_card_navigation(g);
    if (!show_world_button(g, still)) return;
    // The keep request of a clip that ended here is spent, as on every card.
    card_ready(g, true);
}

void close_scheda_audiotestoimg(Guide& g) {
    const StillOnShow still(g);
    drop_text_list_left_on_show(g);
    hide_world_button(g);
    hide_card_navigation(g);
    hide_picture_strip(g);
    g.rt.loop().do_events();
    if (!still()) return;
    hide_counter_and_title(g);
    clear_button(g.main.fx_roll2);
    clear_text_pane(g);
    // The internet address of a card switched here by its button goes too.
    g.main.didascalia.Visible = false;
    g.main.didascalia.set_Caption("");
}

// ---- Double-text card ----

void build_scheda_doppiotestoimg(Guide& g) {
    const StillOnShow still(g);
    load_hot_spot_table(g);
    mark_visited(g);
    if (g.text_version == 3)
        play_sound(g, narration_path(g));
    else
        play_background_music(g);
    if (!still()) return;
    load_card_pictures(g);
    if (!still()) return;
    if (g.text_version != 3) g.text_version = 1;

    // The button: one half of "bio_cit.bmp", the upper for the first text, the lower for the second.
    auto& b = g.main.fx_roll2;
    b.Visible = false;
    b.AutoSize = false;
    b.set_FileName(media_path(g, "utility\\bio_cit.bmp"));
    b.DrawMode = 0;
    place_on_stage(g, b, 375, 110, int16_t(b.PictureWidth()), int16_t(b.PictureHeight() / 2));
    b.SourceX = 0;
    b.SourceY = g.text_version == 1 ? 0 : b.PictureHeight() / 2;

    if (g.keep_mode != keep::viewer) {
        b.Visible = true;  // placed first, so the pane keeps clear of it
        if (!show_card_text(g, still, g.text_version, true, false)) return;
    }
    if (!card_events(g, still)) return;
    if (!show_world_button(g, still)) return;
    b.Visible = true;
    load_card_sequence(g);
    place_card_navigation(g);
    // The text kept from a clip that ended here is this card's own now: the
    // keep request is spent, so the next card loads its text.
    card_ready(g, true);
}

void close_scheda_doppiotestoimg(Guide& g) {
    const StillOnShow still(g);
    drop_text_list_left_on_show(g);
    hide_world_button(g);
    clear_button(g.main.fx_roll2);
    g.text_version = 1;
    hide_card_navigation(g);
    hide_picture_strip(g);
    g.rt.loop().do_events();
    if (!still()) return;
    hide_counter_and_title(g);
    clear_text_pane(g);
}

// ---- List card ----

void build_scheda_lista(Guide& g) {
    const StillOnShow still(g);
    play_background_music(g);
    if (!still()) return;
    mark_visited(g);
    load_hot_spot_table(g);
    // The card's children. The list is placed where the cards opened from it
    // show theirs, so it does not move when a row is clicked; no row is the card itself.
    show_text_list(g, kCardListPlace, g.current_code, {.arrows = true, .select_current = false});
    card_ready(g, false);
}

void close_scheda_lista(Guide& g) {
    if (g.keep_mode == keep::list) return;  // the list stays on show for the card opened from it
    hide_text_list(g);
}

// ---- Menu-picture card ----

void build_scheda_menu_img(Guide& g) {
    const StillOnShow still(g);
    mark_visited(g);
    play_background_music(g);
    if (!still()) return;
    load_hot_spot_table(g);
    load_card_pictures(g);
    if (!still()) return;
    const int32_t padre = row_at(g, g.current_row).padre;
    g.Data1.query("select * from menu where codice_menu=" + platform::sql_num(padre));
    show_mondo_button(g);
    if (!still()) return;
    g.target_row = find_screen_row(g, padre);

    auto& roll = g.main.fx_roll2;
    roll.DrawMode = 0;
    roll.AutoSize = false;
    roll.Visible = false;
    roll.set_FileName(g.target_row >= 0 ? media_path(g, "sfondi\\" + row_at(g, g.target_row).prefisso + "_rol.bmp")
                                        : std::string());
    if (!card_events(g, still)) return;

    // The card's own entry lit. A parent without a row or without an entry for
    // this card shows no highlight, and idle_roll stays empty.
    g.idle_roll = RollWindow{};
    g.Data1.FindFirst("salto=" + platform::sql_num(g.current_code));
    if (g.target_row >= 0 && !g.Data1.NoMatch()) {
        auto sx = g.Data1.Fields("x_roll").try_int16(), sy = g.Data1.Fields("y_roll").try_int16();
        auto l = g.Data1.Fields("l_roll").try_int16(), a = g.Data1.Fields("a_roll").try_int16();
        auto x = g.Data1.Fields("x_menu").try_int16(), y = g.Data1.Fields("y_menu").try_int16();
        if (sx && sy && l && a && x && y) {
            roll.SourceX = *sx;
            roll.SourceY = *sy;
            place_on_stage(g, roll, *x, *y, *l, *a);
            roll.Visible = true;
            g.idle_roll = RollWindow{*sx, *sy, roll.Left, roll.Top, roll.Width, roll.Height};
        }
    }
    card_ready(g, false);
}

void close_scheda_menu_img(Guide& g) {
    const StillOnShow still(g);
    drop_text_list_left_on_show(g);
    hide_world_button(g);
    hide_card_navigation(g);
    clear_button(g.main.fx_roll2);
    hide_picture_strip(g);
    g.rt.loop().do_events();
    if (!still()) return;
    hide_counter_and_title(g);
}

// ---- Icon-text card ----

void build_scheda_testoicone(Guide& g) {
    const StillOnShow still(g);
    if (!begin_card_build(g, still)) return;
    if (!show_card_text(g, still, 1, true, true)) return;
    load_card_sequence(g);
    place_card_navigation(g);

    // The pictures by their number; the arrays are cleared first, so no
    // picture of an earlier card answers an icon of this one.
    std::fill(g.picture_names.begin(), g.picture_names.end(), std::string());
    std::fill(g.picture_captions.begin(), g.picture_captions.end(), std::string());
    g.picture_count = 0;
    const std::string code = platform::sql_num(g.current_code);
    g.Data1.query("select * from immagini_schede where codice_scheda=" + code + " order by posizione");
    for (; !g.Data1.Eof(); g.Data1.MoveNext()) {
        auto pos = g.Data1.Fields("posizione").try_int16();
        if (!pos || *pos < 0 || *pos > 100) continue;  // no slot for it
        g.picture_names[*pos] = g.Data1.Fields("img").str();
        g.picture_captions[*pos] = g.Data1.Fields("didascalia").str();
        ++g.picture_count;
    }

    // Where the icon caption stands: under the lowest icon, at the leftmost one.
    const auto max_y =
        single_number(g, "SELECT Max(menu_icone.y) AS MaxOfUnico FROM menu_icone where codice_menu=" + code);
    g.caption_top = int16_t(g.stage_top + (max_y ? (int32_t(*max_y) + 42) * g.twips_per_pixel_y : 375));
    const auto min_x =
        single_number(g, "SELECT Min(menu_icone.x) AS MaxOfUnico FROM menu_icone where codice_menu=" + code);
    g.caption_left = g.stage_left + (min_x ? int32_t(*min_x) * g.twips_per_pixel_x : 50);

    // The icons stay in Data1 for the hover.
    g.Data1.query("select * from menu_icone where codice_menu=" + code + " order by ordine");
    if (!show_world_button(g, still)) return;
    card_ready(g, false);
}

void close_scheda_testoicone(Guide& g) {
    drop_text_list_left_on_show(g);
    hide_world_button(g);
    hide_card_navigation(g);
    g.main.fx_roll1.Visible = false;
    g.main.fx_roll1.set_FileName("");
    g.main.didascalia.set_Caption("");
    g.main.didascalia.Visible = false;
    g.main.didascheda.set_Caption("");
    g.main.didascheda.Visible = false;
    clear_text_pane(g);
}

// ---- Multi-text card ----

void open_scheda_testi_multipli(Guide& g) { open_card(g, kind::scheda_testi_multipli, g.current_row, "_sch.bmp"); }

void build_scheda_testi_multipli(Guide& g) {
    const StillOnShow still(g);
    if (!begin_card_build(g, still)) return;
    if (!show_card_sequence(g, still)) return;
    place_card_navigation(g);

    g.Data1.query("select * from testi_multipli where codice=" + platform::sql_num(g.current_code));
    for (; !g.Data1.Eof(); g.Data1.MoveNext()) {
        auto k = g.Data1.Fields("indice_testo").try_int16();
        if (!k || *k < 1 || *k > 4) continue;  // names no pane
        const int16_t n = int16_t(*k - 1);
        auto& pane = g.main.testo[n];
        place_on_stage(g, pane, g.Data1.Fields("x").int16(), g.Data1.Fields("y").int16(), g.Data1.Fields("l").int16(),
                       g.Data1.Fields("a").int16());
        load_multi_text_pane(g, card_text(g, *k), n);
        pane.Visible = true;
        // Every pane's scroll bar takes the look of the card text's.
        auto& m = g.main;
        for (auto* arrows : {&m.scrollup, &m.scrolldown}) {
            (*arrows)[n].Width = (*arrows)[0].Width;
            (*arrows)[n].Height = (*arrows)[0].Height;
            (*arrows)[n].FillColor = (*arrows)[0].FillColor;
            (*arrows)[n].LineColor = (*arrows)[0].LineColor;
        }
        m.ascensore[n].Width = m.ascensore[0].Width;
        m.ascensore[n].BackColor = m.ascensore[0].BackColor;
        setup_multi_text_scrollbar(g, n);
    }
    card_ready(g, true);
}

void close_scheda_testi_multipli(Guide& g) {
    drop_text_list_left_on_show(g);
    hide_card_navigation(g);
    for (int16_t n = 0; n < 4; ++n) clear_multi_text_pane(g, n);
}

// ---- Card with icon strip and list ----

namespace {

// The code of the card's group: its parent when the parent is itself a card
// with icons and list, else the card.
int32_t strip_group(Guide& g) {
    const int32_t parent = parent_row(g, g.current_row);
    g.target_row = parent;
    if (parent >= 0 && row_at(g, parent).tipo == layout::testo_icone_lista) return row_at(g, parent).codice;
    return g.current_code;
}

constexpr int kMaxStripPictures = 20;

// Strip icon i's picture: in colour when it belongs to the card on show, else dimmed.
std::string strip_icon_picture(const Guide& g, int i) {
    const char* folder = g.strip_icon_codes[i] == g.current_code ? "ico_alb\\" : "ico_dis\\";
    return media_path(g, folder + g.picture_names[i] + "n.jpg");
}

void report_missing_icon(Guide& g, const std::string& path) {
    g.rt.message_box("immagine: " + path + " mancante", g.title_text);
}

}  // namespace

void open_scheda_testo_iconeimg(Guide& g) {
    if (!begin_open(g, kind::scheda_testo_iconeimg)) return;
    g.group_code = strip_group(g);
    const int32_t row = g.target_row >= 0 ? g.target_row : g.current_row;
    show_background(g, card_background(g, row_at(g, row).prefisso, "_sch.bmp"), transition::stripes);
}

void load_card_icon_strip(Guide& g) {
    g.group_code = strip_group(g);
    int n = 1;
    auto add_pictures_of = [&](int32_t code) {
        platform::RecordSet& rs = g.Data1;
        rs.query("select * from immagini_schede where codice_scheda=" + platform::sql_num(code) +
                 " order by posizione");
        for (; !rs.Eof() && n <= kMaxStripPictures; rs.MoveNext(), ++n) {
            const std::string img = rs.Fields("img").str();
            g.picture_paths[n] = media_path(g, "medie\\" + img + ".jpg");
            g.picture_names[n] = img;
            g.picture_captions[n] = rs.Fields("didascalia").str();
            g.strip_icon_codes[n] = code;
        }
    };
    add_pictures_of(g.group_code);
    std::vector<int32_t> children;
    g.Data2.query("select codice from struttura where padre=" + platform::sql_num(g.group_code) +
                  " order by ord_indice,codice");
    for (; !g.Data2.Eof(); g.Data2.MoveNext()) children.push_back(g.Data2.Fields("codice").int32());
    for (int32_t c : children) add_pictures_of(c);
    g.picture_count = int16_t(n - 1);

    place_on_stage(g, g.main.didaimg, 18, 430, 600, 40);
    g.main.didaimg.Alignment = 0;

    for (int i = 1; i <= g.picture_count; ++i) {
        auto& icon = g.main.icona_app.load(i);
        icon.AutoSize = true;
        icon.DrawMode = 1;
        const std::string path = strip_icon_picture(g, i);
        if (!icon.set_FileName(path)) report_missing_icon(g, path);
        place_at(g, icon, 22 + 66 * (i - 1), 359);
        icon.Visible = true;
    }
    g.strip_icon_count = g.picture_count;
}

void recolour_strip_icons(Guide& g) {
    const int count = std::min<int>(g.picture_count, kMaxStripPictures);
    for (int i = 1; i <= count; ++i) {
        if (!g.main.icona_app.exists(i)) continue;
        const std::string path = strip_icon_picture(g, i);
        // A picture that cannot be loaded leaves the icon as it was.
        if (!platform::load_picture(path)) {
            report_missing_icon(g, path);
            continue;
        }
        g.main.icona_app[i].set_FileName(path);
    }
}

void build_scheda_testo_iconeimg(Guide& g) {
    const StillOnShow still(g);
    if (!begin_card_build(g, still)) return;
    g.child_icon_count = 0;
    load_card_icon_strip(g);
    if (!card_events(g, still)) return;
    if (!show_card_sequence(g, still)) return;
    if (!show_card_text_unless_kept(g, still)) return;
    // The group card as a header, then its children; the card on show selected.
    if (g.keep_mode != keep::list) show_text_list(g, kStripListPlace, row_at(g, g.current_row).padre, {});
    if (!show_world_button(g, still)) return;
    card_ready(g, true);
}

void close_scheda_testo_iconeimg(Guide& g) {
    clear_text_pane(g);
    if (g.keep_mode != keep::list) {
        remove_card_icons(g);
        hide_text_list(g);
    }
    g.main.didaimg.Visible = false;
    hide_card_navigation(g);
}

void remove_card_icons(Guide& g) {
    auto& icons = g.main.icona_app;
    for (int i = icons.ubound(); i >= 1; --i) icons.unload(i);
    g.child_icon_count = 0;
    g.strip_icon_count = 0;
}
