/*
 * Shows the zoom-roll menu in stages. open shows the screen's background. build then lights the
 * parent's entry for this screen on fx_roll1 from the parent's sheet, loads the screen's own sheet
 * into roll_zoom, and shows the wide "_zom.bmp" picture in finestrazoom with two sideways arrows.
 * Each wait for events is followed by a still-on-show check, so a screen opened meanwhile stops
 * the build. close gives the arrows back a 14 x 8 pixel size, other shape kinds and the card title
 * colour, then releases the pictures. History keeps zoom.Top as view2.
 */
#include "menus/zoomroll_menu.h"

#include <cmath>

#include "engine/background.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/still_on_show.h"
#include "engine/window_click.h"
#include "guide/guide.h"
#include "menus/hover_kinds.h"
#include "menus/noroll_menus.h"
#include "menus/roll_clicks.h"
#include "menus/roll_window.h"

namespace {

const ScreenRow& own_row(const Guide& g) { return row_at(g, g.current_row); }

}  // namespace

void open_menu_zoomroll(Guide& g) {
    if (!begin_open(g, kind::menu_zoomroll)) return;
    show_background(g, media_path(g, "sfondi\\" + own_row(g).prefisso + "_sfd.bmp"), transition::stripes);
}

void build_menu_zoomroll(Guide& g) {
    const StillOnShow still(g);
    forms::MainForm& m = g.main;
    mark_visited(g);
    g.hovered_target = -1;
    play_background_music(g);
    if (!still()) return;

    const int32_t parent = own_row(g).padre;
    // The parent's code becomes the remembered target. target_row is its row in the screen table;
    // when that row is not valid, fx_roll1 gets no picture.
    g.hovered_target = parent;
    g.target_row = find_screen_row(g, parent);

    m.fx_roll1.DrawMode = 0;
    m.fx_roll1.AutoSize = false;
    if (valid_row(g.target_row))
        m.fx_roll1.set_FileName(media_path(g, "sfondi\\" + row_at(g, g.target_row).prefisso + "_rol.bmp"));
    g.rt.loop().do_events();
    if (!still()) return;
    m.roll_zoom.DrawMode = 0;
    m.roll_zoom.AutoSize = false;
    m.roll_zoom.set_FileName(media_path(g, "sfondi\\" + own_row(g).prefisso + "_rol.bmp"));
    g.rt.loop().do_events();
    if (!still()) return;

    // The parent's entry for this screen, lit; a parent menu without one shows no highlight.
    g.Data1.query(menuroll_items_query(g.current_code, parent, true));
    g.Data1.FindFirst("salto=" + platform::sql_num(g.current_code));
    m.fx_roll1.Visible = false;
    g.idle_roll = RollWindow{};
    if (!g.Data1.NoMatch() && !g.Data1.Eof()) {
        if (auto w = roll_window_of(g, g.Data1, "x_menu", "y_menu")) {
            apply_roll_window(m.fx_roll1, *w);
            g.idle_roll = *w;
        }
        g.rt.loop().do_events();
        if (!still()) return;
    }
    // Data1 is left on the query with own_entry false; it is the last query this build runs.
    g.Data1.query(menuroll_items_query(g.current_code, parent, false));

    // The zoom window spans the stage width at y 105 with a height of 375 pixels. The picture
    // keeps its own size through AutoSize, starts at top 0, and is moved sideways inside the
    // window.
    place_on_stage(g, m.finestrazoom, 0, 105, platform::kStageWidth, 375);
    m.zoom.AutoSize = true;
    m.zoom.DrawMode = 1;
    m.zoom.set_FileName(media_path(g, "sfondi\\" + own_row(g).prefisso + "_zom.bmp"));
    m.zoom.Top = 0;
    m.zoom.Visible = true;

    platform::ArrowShape& left = m.scrollup[0];
    platform::ArrowShape& right = m.scrolldown[0];
    for (platform::ArrowShape* a : {&left, &right}) {
        a->Width = 8 * g.twips_per_pixel_x;
        a->Height = 14 * g.twips_per_pixel_y;
    }
    // The left and right arrows are 8 x 14 pixels, placed at y 80 and x 595 and 610. Shape kinds
    // 11 and 9 are set here and are changed again at close.
    left.ShapeKind = 11;
    right.ShapeKind = 9;
    place_on_stage(g, left, 595, 80, 8, 14);
    place_on_stage(g, right, 610, 80, 8, 14);
    show_zoomroll_arrows(g);

    m.finestrazoom.Visible = true;
    g.intro_played = 0;
    g.input_ready = 1;
}

void show_zoomroll_arrows(Guide& g) {
    forms::MainForm& m = g.main;
    // The left arrow shows once zoom.Left is negative. The right arrow compares the window's width
    // minus zoom.Left, in pixels, with the picture's width. For example, a 9600-twip window at 15
    // twips per pixel with zoom.Left at -3000 gives 840 pixels, so a 1000-pixel picture still
    // shows the right arrow.
    const double tpp = g.twips_per_pixel_y ? g.twips_per_pixel_y : 15;
    m.scrollup[0].Visible = m.zoom.Left < 0;
    m.scrolldown[0].Visible = (m.finestrazoom.Width - double(m.zoom.Left)) / tpp < m.zoom.PictureWidth();
}

void close_menu_zoomroll(Guide& g) {
    forms::MainForm& m = g.main;
    m.didascalia.Visible = false;
    const platform::Color colour = platform::color_or_black(g.colour_card_title);
    // Only arrow index 0 is reset here.
    for (int i : {0}) {
        platform::ArrowShape& up = m.scrollup[i];
        platform::ArrowShape& down = m.scrolldown[i];
        for (platform::ArrowShape* a : {&up, &down}) {
            a->Width = 14 * g.twips_per_pixel_x;
            a->Height = 8 * g.twips_per_pixel_y;
            a->Visible = false;
            a->FillColor = colour;
            a->LineColor = colour;
        }
        up.ShapeKind = 10;
        down.ShapeKind = 12;
    }
    m.timer_scroll_testo.set_Enabled(false);
    m.finestrazoom.Visible = false;
    m.zoom.Visible = false;
    m.zoom.set_Picture(nullptr);
    release_roll_windows({&m.fx_roll1, &m.roll_zoom});
}

void register_zoomroll_menu_kind(Guide& g) {
    register_screen_kind(g, kind::menu_zoomroll,
                         {.open = open_menu_zoomroll,
                          .build = build_menu_zoomroll,
                          .close = close_menu_zoomroll,
                          .save_history =
                              [](Guide& gg, HistoryEntry& e) {
                                  // view2 keeps how far the zoom picture has been moved
                                  // vertically, and restore rounds it back to a whole number.
                                  save_code_and_row(gg, e);
                                  e.view2 = gg.main.zoom.Top;
                              },
                          .restore_history =
                              [](Guide& gg, const HistoryEntry& e) {
                                  restore_code_and_row(gg, e);
                                  gg.main.zoom.Top = nearest_int(e.view2);
                                  return true;
                              },
                          .hover = hover_zoomroll_menu,
                          // The lit item of the parent's menu takes the pointer as the window
                          // would: over the screen's own item, which answers nothing, a click
                          // opens nothing, whatever was lit on the way there.
                          .roll1_click = [](Guide& gg) { open_remembered_target(gg); },
                          .roll1_move = roll1_move_as_window,
                          .keeps_zoom_place = true,
                          .zoom_items_hover = hover_wide_picture,
                          .scroll_arrows = ScrollArrows::WidePicture});
}
