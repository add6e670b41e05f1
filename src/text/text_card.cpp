/*
 * Opens, builds and closes the main text card and registers it with eight other card kinds of its
 * family. card_layout turns the current row's layout key into a CardLayout, and the open, build
 * and close routines each read it again. The open uses it to pick which row's picture is the
 * background, and the build uses it to choose between the ancestor-menu card and the ordinary
 * card. The close undoes what either build showed, but leaves the text list or the text pane in
 * place when keep_mode asks. Builds run under a StillOnShow guard and stop at the first step that
 * reports another screen came on show, and all routines share Guide's current_code, current_row
 * and target_row.
 */
#include "text/text_card.h"

#include <algorithm>
#include <initializer_list>

#include "engine/background.h"
#include "engine/card_navigation.h"
#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/still_on_show.h"
#include "engine/toolbar.h"
#include "engine/window_click.h"
#include "guide/guide.h"
#include "menus/hot_spots.h"
#include "menus/hover_kinds.h"
#include "menus/roll_clicks.h"
#include "menus/world_button.h"
#include "pictures/card_pictures.h"
#include "platform/strings.h"
#include "text/card_hooks.h"
#include "text/card_icons.h"
#include "text/card_steps.h"
#include "text/cards.h"
#include "text/hover_cards.h"
#include "text/text_list.h"
#include "text/text_pane.h"

namespace {

// Icon slots icona_app(1..8) match child_icon_codes elements 1..8, so children past the eighth get
// no icon.
constexpr int kMaxChildIcons = 8;

using platform::is_one_of;

// The cards whose background is their parent's: target_row := the parent's
// row. A card whose parent has no row shows its own picture.
void open_on_parent(Guide& g, const char* kind, const char* suffix) {
    // When the parent has a row, that row becomes target_row and its picture is the background.
    // Otherwise row falls back to the card's own row and target_row is left as it was.
    int32_t row = parent_row(g, g.current_row);
    if (row >= 0)
        g.target_row = row;
    else
        row = g.current_row;
    open_card(g, kind, row, suffix);
}

// The lit entry of the card in an ancestor's menu, cut from that menu's two sheets.
void show_ancestor_entry(Guide& g, int levels) {
    // hovered_target takes the parent's code before any climbing.
    g.hovered_target = row_at(g, g.current_row).padre;
    int32_t row = g.current_row;
    // Each turn climbs one row. For levels 2 the loop runs once and leaves row on the parent, so
    // ancestor below is the grandparent, whose menu lists this card. Levels 3 and 4 climb one and
    // two rows further.
    for (int i = 1; i < levels; ++i) {
        row = parent_row(g, row);
        if (row < 0) return;  // the ancestor has no row: no menu can be named
        g.target_row = row;
    }
    const int32_t ancestor = parent_row(g, row);
    if (ancestor < 0) return;
    const ScreenRow& a = g.screen_table[ancestor];
    // The ancestor's menu records; the entry lit for this card is the one whose salto equals
    // current_code.
    g.Data2.query("select * from menu where codice_menu=" + platform::sql_num(a.codice));
    g.target_row = ancestor;
    auto& roll1 = g.main.fx_roll1;
    auto& roll2 = g.main.fx_roll2;
    // The DrawMode 0 set here is put back to 1 by close_scheda_testoimg.
    roll1.DrawMode = roll2.DrawMode = 0;
    roll1.AutoSize = roll2.AutoSize = false;
    // Only window below sets Visible, so when no entry matches, the sheets are loaded but not
    // turned on here.
    roll1.set_FileName(card_background(g, a.prefisso, "_rol1.jpg"));
    roll2.set_FileName(card_background(g, a.prefisso, "_rol2.jpg"));
    g.Data2.FindFirst("salto=" + platform::sql_num(g.current_code));
    if (g.Data2.NoMatch()) return;
    // Cuts a w by hh window at (sx, sy) of one sheet and places it at stage (px, py). If any of
    // the six fields lacks an int16, this sheet is skipped while the other is still tried.
    auto window = [&](platform::ImageBox& roll, const char* x, const char* y, const char* l, const char* h,
                      const char* at_x, const char* at_y) {
        auto sx = g.Data2.Fields(x).try_int16(), sy = g.Data2.Fields(y).try_int16();
        auto w = g.Data2.Fields(l).try_int16(), hh = g.Data2.Fields(h).try_int16();
        auto px = g.Data2.Fields(at_x).try_int16(), py = g.Data2.Fields(at_y).try_int16();
        if (!sx || !sy || !w || !hh || !px || !py) return;  // an entry without its window shows none
        roll.SourceX = *sx;
        roll.SourceY = *sy;
        place_on_stage(g, roll, *px, *py, *w, *hh);
        roll.Visible = true;
    };
    window(roll1, "x_roll", "y_roll", "l_roll", "a_roll", "x_menu", "y_menu");
    window(roll2, "x2_roll", "y2_roll", "l2_roll", "a2_roll", "x2_menu", "y2_menu");
}

// "testo+menupadre", "testo+menunonno", "testo+menubisnonno".
void build_ancestor_menu_card(Guide& g, int levels) {
    // Each card_events pause lets other input run. When it reports that another screen came on
    // show, the build stops there without calling card_ready.
    const StillOnShow still(g);
    show_ancestor_entry(g, levels);

    auto& title = g.main.didascheda;
    place_on_stage(g, title, 243, 120, 320, 40);
    title.set_Caption(row_at(g, g.current_row).testo);
    title.Visible = true;

    place_on_stage(g, g.main.testo[0], 240, 160, 330, 275);
    // The text document is numbered code*10+1: code 57 loads document 571.
    load_text_pane(g, text_document_path(g, int64_t(g.current_code) * 10 + 1));
    if (!card_events(g, still)) return;
    g.main.testo[0].Visible = true;
    setup_text_scrollbar(g);
    if (!card_events(g, still)) return;
    card_ready(g, true);
}

// One icon per child card, side by side 5 pixels apart from stage x 378, each
// with the card's own icon picture.
void show_child_icons(Guide& g) {
    place_at(g, g.main.didascalia, 378, 70);
    g.Data1.query("select * from struttura where padre=" + platform::sql_num(g.current_code) + " order by codice");
    const std::string picture = media_path(g, "ico_menu\\" + row_at(g, g.current_row).prefisso + "_ico.bmp");
    int32_t x = 378;
    // Relies on child_icon_count being reset by the caller. n runs 1..8, so the icon index and the
    // child_icon_codes element agree. Example: icons 32 pixels wide land at x 378, 415 and 452.
    for (; !g.Data1.Eof() && g.child_icon_count < kMaxChildIcons; g.Data1.MoveNext()) {
        const int16_t n = ++g.child_icon_count;
        auto& icon = g.main.icona_app.load(n);
        icon.AutoSize = true;
        icon.set_FileName(picture);
        g.child_icon_codes[n] = g.Data1.Fields("codice").int32();
        place_at(g, icon, int16_t(x), 78);
        icon.Visible = true;
        // Width is in twips, and dividing by twips_per_pixel_x gives pixels for the next stage x.
        x += 5 + icon.Width / g.twips_per_pixel_x;
    }
}

// Shows the card's first internet record, if any, as a yellow caption at stage (180, 400). With
// none, didascalia is left untouched.
void show_address(Guide& g) {
    g.Data2.query("select * from internet where codice_menu=" + platform::sql_num(g.current_code));
    if (g.Data2.Eof()) return;
    auto& caption = g.main.didascalia;
    place_at(g, caption, 180, 400);
    caption.AutoSize = true;
    caption.ForeColor = platform::rgb(248, 229, 25);
    caption.FontSize = 9.75;
    caption.set_Caption("Indirizzo internet: " + g.Data2.Fields("indirizzo").str());
    caption.Visible = true;
}

void build_ordinary_card(Guide& g) {
    const StillOnShow still(g);
    // The key is read once, and card_layout decides what each numbered step shows.
    const std::string key = current_layout_key(g);
    const CardLayout layout = card_layout(key);

    // 1-2. Child icons, the audio or video icon, or the sibling list.
    g.child_icon_count = 0;
    // The three choices are tried in this order and only one applies. The list is skipped when
    // keep_mode is keep::list, because close_scheda_testoimg then left the previous card's list on
    // show.
    if (layout.child_icons) {
        show_child_icons(g);
    } else if (!layout.icon.empty()) {
        // Slot 0 holds the single media icon; slots from 1 on are the child icons.
        auto& icon = g.main.icona_app[0];
        icon.AutoSize = true;
        icon.set_FileName(media_path(g, "utility\\" + layout.icon));
        place_at(g, icon, 378, 84);
        icon.Visible = true;
    } else if (layout.list && g.keep_mode != keep::list) {
        // A "testo" card shows its list without arrows and without a selected row.
        show_text_list(g, kCardListPlace, row_at(g, g.current_row).padre,
                       {.arrows = layout.list_arrows, .select_current = layout.list_arrows});
    }

    // 3. The card's internet address.
    show_address(g);

    // 4-5. Pictures and the card sequence.
    if (layout.pictures && !show_card_pictures(g, still)) return;
    // show_card_sequence runs for every layout. A false return means another screen came on show,
    // so the build stops before the text.
    if (!show_card_sequence(g, still)) return;

    // 7. The narration button, before the text is placed so that the pane keeps clear of it.
    if (layout.narration_button) {
        // fx_roll2 serves as the narration button with DrawMode 1; the close clears its file.
        auto& button = g.main.fx_roll2;
        button.DrawMode = 1;
        button.AutoSize = true;
        button.set_FileName(media_path(g, "utility\\audio.bmp"));
        place_at(g, button, 375, 110);
        button.Visible = true;
    }

    // 6. The text, unless it stays from the video card before.
    if (!show_card_text_unless_kept(g, still)) return;

    // 8-10.
    if (!show_world_button(g, still)) return;
    // Cleared before card_ready so no list position carries over into this card.
    g.card_list_position = 0;
    card_ready(g, true);
}

}  // namespace

// Maps one layout key to its CardLayout. A key that matches none of the tests keeps the defaults:
// parent background and pictures, with no list, icons or button. Example: testo_lista gives a
// parent background, no pictures and a list with arrows, while testo gives the same list without
// arrows or a selected row.
CardLayout card_layout(const std::string& key) {
    CardLayout l;
    if (is_one_of(key,
                  {layout::testo_img_sfd, layout::testo_sfd, layout::slide_testo_img_sfd, layout::video_testo_img_sfd,
                   layout::videoaudio_testo_img_sfd, layout::videoaudiotesto_testo_img_sfd}))
        l.background = CardBackground::Own;
    // Only the two-level key changes the background; menunonno and menubisnonno keep Parent.
    if (key == layout::testo_menupadre) {
        l.background = CardBackground::Grandparent;
        l.ancestor_levels = 2;
    } else if (key == layout::testo_menunonno) {
        l.ancestor_levels = 3;
    } else if (key == layout::testo_menubisnonno) {
        l.ancestor_levels = 4;
    }
    // Ancestor-menu cards never show the picture strip.
    l.pictures = l.ancestor_levels == 0 && !is_one_of(key, {layout::testo, layout::testo_lista, layout::testo_sfd});
    l.list = is_one_of(key, {layout::testo, layout::testo_lista, layout::testo_img_lista});
    l.list_arrows = l.list && key != layout::testo;
    l.child_icons = key == layout::testo_img_approfondimento;
    if (key == layout::videoaudioicona_testo_img) l.icon = "video.bmp";
    if (key == layout::testo_img_audioicona) l.icon = "audio.bmp";
    l.narration_button = key == layout::testo_img_audio;
    return l;
}

void open_scheda_testoimg(Guide& g) {
    const CardLayout layout = card_layout(current_layout_key(g));
    // Own shows the card's own _sch.bmp, and Grandparent shows the grandparent's _sfd.jpg, on
    // which the lit menu entry is cut. Parent, and a Grandparent card with no grandparent row,
    // fall through to open_on_parent.
    switch (layout.background) {
        case CardBackground::Own:
            open_card(g, kind::scheda_testoimg, g.current_row, "_sch.bmp");
            return;
        case CardBackground::Grandparent: {
            const int32_t parent = parent_row(g, g.current_row);
            const int32_t grandparent = parent_row(g, parent);
            if (grandparent >= 0) {
                g.target_row = parent;
                g.target_row = grandparent;
                open_card(g, kind::scheda_testoimg, grandparent, "_sfd.jpg");
                return;
            }
            // Without a grandparent no menu can be named: the parent's page, as for the other keys.
            break;
        }
        case CardBackground::Parent:
            break;
    }
    open_on_parent(g, kind::scheda_testoimg, "_sch.bmp");
}

void build_scheda_testoimg(Guide& g) {
    // The layout is read only after begin_card_build lets the build go on.
    if (!begin_card_build(g, StillOnShow(g))) return;
    const CardLayout layout = card_layout(current_layout_key(g));
    if (layout.ancestor_levels > 0)
        build_ancestor_menu_card(g, layout.ancestor_levels);
    else
        build_ordinary_card(g);
}

// Undoes either build of the main text card, and the build of the quotations card.
void close_scheda_testoimg(Guide& g) {
    const StillOnShow still(g);
    auto& m = g.main;
    m.didascalia.Visible = false;
    m.icona_app[0].set_FileName("");
    m.icona_app[0].Visible = false;

    remove_card_icons(g);

    // keep::list leaves the sibling list for the next card. keep::viewer leaves the text pane,
    // world button, navigation and title.
    if (g.keep_mode != keep::list) hide_text_list(g);

    if (g.keep_mode != keep::viewer) {
        clear_text_pane(g);
        hide_world_button(g);
        hide_card_navigation(g);
        m.didascheda.set_Caption("");
        m.didascheda.Visible = false;
    }

    hide_picture_strip(g);
    // The strip is hidden before the pause. After the pause, the rest runs only while this screen
    // is still on show.
    g.rt.loop().do_events();
    if (!still()) return;  // another screen opened in the pause: the rest is its own
    m.didascalia.Visible = false;
    m.didascalia.set_Caption("");
    m.numero_img.Visible = false;
    m.numero_img.set_Caption("");
    m.fx_roll2.set_FileName("");
    m.fx_roll2.Visible = false;
    // Puts back the DrawMode 1 that show_ancestor_entry set to 0 and the narration button uses.
    m.fx_roll1.DrawMode = 1;
    m.fx_roll2.DrawMode = 1;
}

void open_scheda_testoimgcitazioni(Guide& g) { open_on_parent(g, kind::scheda_testoimgcitazioni, "_sch.bmp"); }
void open_scheda_audiotestoimg(Guide& g) { open_on_parent(g, kind::scheda_audiotestoimg, "_sch.bmp"); }
void open_scheda_doppiotestoimg(Guide& g) {
    // The text asked for (3 from a link of kind 3 or from back) outlives the
    // close of a double-text card on show, which sets text_version back to 1;
    // an open that asked for no text shows the first.
    const int16_t version = g.text_version_asked ? g.text_version : int16_t(1);
    // Cleared before begin_open, so even an open that fails leaves no request for a later one.
    g.text_version_asked = false;
    if (!begin_open(g, kind::scheda_doppiotestoimg)) return;
    // Set after begin_open, so the close that begin_open ran cannot undo it. When begin_open
    // fails, text_version keeps whatever that close left.
    g.text_version = version;
    int32_t row = parent_row(g, g.current_row);
    if (row >= 0)
        g.target_row = row;
    else
        row = g.current_row;
    // Same parent-or-own row choice as open_on_parent, shown with the stripes transition.
    show_background(g, card_background(g, row_at(g, row).prefisso, "_sch.bmp"), transition::stripes);
}
void open_scheda_lista(Guide& g) { open_card(g, kind::scheda_lista, g.current_row, "_lst.bmp"); }
void open_scheda_menu_img(Guide& g) { open_on_parent(g, kind::scheda_menu_img, "_sfd.bmp"); }
void open_scheda_testoicone(Guide& g) { open_card(g, kind::scheda_testoicone, g.current_row, "_sch.bmp"); }

// Nine kinds are registered. scheda_testoimgcitazioni shares close_scheda_testoimg, and
// scheda_lista registers no history hooks.
void register_text_card_kinds(Guide& g) {
    register_screen_kind(g, kind::scheda_testoimg,
                         {.open = open_scheda_testoimg,
                          .build = build_scheda_testoimg,
                          .close = close_scheda_testoimg,
                          .save_history = save_card_view,
                          .restore_history = restore_card_with_list,
                          .hover = hover_text_card,
                          .roll1_click = click_picture_card_roll,
                          .roll1_move = move_on_picture_card_roll,
                          .roll2_click = click_text_card_roll2,
                          .roll2_move = move_on_text_card_roll2,
                          .caption_click = click_text_card_caption,
                          .icon_click = child_icon_Click,
                          .icon_move = child_icon_MouseMove,
                          .picture_card = true,
                          .shows_full_pictures = true,
                          .strip_follows_full_view = true,
                          .labels_on_open = toolbar::card,
                          .text_links = LinkRule::OpenCards,
                          .scroll_arrows = ScrollArrows::TextAndList,
                          .sound_ended = [](Guide& gg) {
                              // Only the audioicona_testo_img layout goes back to the background
                              // music when a sound ends.
                              if (current_layout_key(gg) == layout::audioicona_testo_img) play_background_music(gg);
                          }});
    register_screen_kind(g, kind::scheda_testoimgcitazioni,
                         {.open = open_scheda_testoimgcitazioni,
                          .build = build_scheda_testoimgcitazioni,
                          .close = close_scheda_testoimg,
                          .save_history = save_card_view,
                          .restore_history = restore_card_text_and_picture,
                          .hover = hover_card_default,
                          .roll1_click = click_picture_card_roll,
                          .roll1_move = move_on_picture_card_roll,
                          .picture_card = true,
                          .shows_full_pictures = true,
                          .strip_follows_full_view = true,
                          .text_links = LinkRule::CardsAndQuotations,
                          .sound_ended = play_background_music});
    register_screen_kind(g, kind::scheda_audiotestoimg,
                         {.open = open_scheda_audiotestoimg,
                          .build = build_scheda_audiotestoimg,
                          .close = close_scheda_audiotestoimg,
                          .save_history = save_card_view,
                          .restore_history = restore_card_text_and_picture,
                          .hover = hover_card_default,
                          .roll1_click = click_picture_card_roll,
                          .roll1_move = move_on_picture_card_roll,
                          .roll2_click = click_narrated_card_roll2,
                          .roll2_move = hand_on_move,
                          .picture_card = true,
                          .shows_full_pictures = true,
                          .strip_follows_full_view = true,
                          .text_links = LinkRule::OpenCards,
                          .sound_ended = play_background_music});
    register_screen_kind(g, kind::scheda_doppiotestoimg,
                         {.open = open_scheda_doppiotestoimg,
                          .build = build_scheda_doppiotestoimg,
                          .close = close_scheda_doppiotestoimg,
                          .save_history = save_double_text_card,
                          .restore_history = restore_double_text_card,
                          .hover = hover_card_default,
                          .roll1_click = click_picture_card_roll,
                          .roll1_move = move_on_picture_card_roll,
                          .roll2_click = click_double_text_card_roll2,
                          .roll2_move = hand_on_move,
                          .picture_card = true,
                          .shows_full_pictures = true,
                          .strip_follows_full_view = true,
                          .text_links = LinkRule::OpenCards});
    register_screen_kind(g, kind::scheda_lista,
                         {.open = open_scheda_lista,
                          .build = build_scheda_lista,
                          .close = close_scheda_lista,
                          .hover = hover_card_default,
                          .scroll_arrows = ScrollArrows::TextAndList});
    register_screen_kind(g, kind::scheda_menu_img,
                         {.open = open_scheda_menu_img,
                          .build = build_scheda_menu_img,
                          .close = close_scheda_menu_img,
                          .save_history = save_menu_picture_card,
                          .restore_history = restore_menu_picture_card,
                          .window_click = [](Guide& gg) { open_remembered_target(gg); },
                          .hover = hover_noroll_lit_item,
                          .roll1_click = click_picture_card_roll,
                          .roll1_move = move_on_picture_card_roll,
                          // The lit item of the parent's menu takes the click meant for the item under it.
                          .roll2_click = main_form::Form_Click,
                          .roll2_move = roll2_move_as_window,
                          .picture_card = true,
                          .shows_full_pictures = true,
                          // Its strip shows a counter as the text cards' do.
                          .strip_follows_full_view = true});
    register_screen_kind(g, kind::scheda_testoicone,
                         {.open = open_scheda_testoicone,
                          .build = build_scheda_testoicone,
                          .close = close_scheda_testoicone,
                          .save_history = save_icon_text_card,
                          .restore_history = restore_icon_text_card,
                          .window_click = click_icon_text_card,
                          .hover = hover_icon_text_card,
                          .shows_full_pictures = true,
                          .text_links = LinkRule::OpenCards});
    register_screen_kind(g, kind::scheda_testi_multipli,
                         {.open = open_scheda_testi_multipli,
                          .build = build_scheda_testi_multipli,
                          .close = close_scheda_testi_multipli,
                          .save_history = save_multiple_texts,
                          .restore_history = restore_multiple_texts,
                          .hover = hover_card_default,
                          .four_text_panes = true});
    register_screen_kind(g, kind::scheda_testo_iconeimg,
                         {.open = open_scheda_testo_iconeimg,
                          .build = build_scheda_testo_iconeimg,
                          .close = close_scheda_testo_iconeimg,
                          .save_history = save_card_view,
                          .restore_history = restore_card_with_list,
                          .hover = hover_icon_strip_card,
                          .icon_click = strip_icon_Click,
                          .icon_move = strip_icon_MouseMove,
                          .shows_full_pictures = true,
                          .labels_on_open = toolbar::card,
                          .text_links = LinkRule::OpenCards,
                          .scroll_arrows = ScrollArrows::TextAndList,
                          .text_list_click = show_text_list_item_in_card});
}
