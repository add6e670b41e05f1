#include "menus/mainmenu.h"

#include "engine/background.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_table.h"
#include "engine/toolbar.h"
#include "engine/window_click.h"
#include "guide/guide.h"
#include "media/music.h"
#include "menus/hot_spots.h"
#include "menus/icon_menu.h"
#include "menus/map.h"
#include "menus/menu.h"
#include "menus/noroll_menus.h"
#include "menus/world_button.h"
#include "menus/zoomroll_menu.h"
#include "text/text_pane.h"

void open_mainmenu(Guide& g) {
    g.input_ready = 0;
    close_current_screen(g);
    g.screen_kind = kind::mainmenu;
    set_toolbar_labels(g, 1);
    std::string path = media_path(g, "sfondi\\men_sfd.bmp");
    show_background(g, path, 6, 3, 10, 0, 0);
}

void build_mainmenu(Guide& g) {
    g.hovered_target = -1;
    // The first visit starts the playlist; later visits keep or resume the music.
    play_main_menu_music(g);
    g.current_code = 0;
    load_hot_spot_table(g);
    g.Data1.query("select * from menu where codice_menu=" + platform::sql_num(0));
    uint64_t generation = g.screen_generation;
    g.rt.loop().do_events();
    if (generation != g.screen_generation) return;  // another screen opened meanwhile
    g.main.fx_roll1.DrawMode = 0;
    g.main.fx_roll1.AutoSize = false;
    g.main.fx_roll1.set_FileName(media_path(g, "sfondi\\men_rol.bmp"));
    g.menu_intro_running = 0;
    g.intro_played = 0;
    g.input_ready = 1;
}

void close_menu(Guide& g) {
    if (g.main.testo[0].Visible) clear_text_pane(g);
    if (g.main.lista_testo.Visible && g.keep_mode != 2) {
        g.main.scrolldown[1].Visible = false;
        g.main.scrollup[1].Visible = false;
        g.main.lista_testo.Visible = false;
        g.main.lista_testo.Clear();
        g.main.lista_testo.Refresh();
    }
    g.main.scrollnext.Visible = false;
    g.main.scrollprevious.Visible = false;
    g.main.didascalia.FontName = "ARIAL";
    g.main.didascalia.Visible = false;
    g.main.didascalia.EffectOn = 0;
    g.main.finestrazoom.Visible = false;
    for (platform::ImageBox* z : {&g.main.zoom, &g.main.roll_zoom}) {
        z->set_Picture(nullptr);
        z->Visible = false;
    }
    g.main.timer_slide.set_Enabled(false);
    for (platform::ImageBox* r : {&g.main.fx_roll1, &g.main.fx_roll2}) {
        r->Visible = false;
        r->DrawMode = 1;
        r->SourceX = 0;
        r->SourceY = 0;
        r->set_Picture(nullptr);
    }
}

namespace {

// ---- How the menu kinds take part in the engine's shared behaviour ----

// The menus with roll-overs: code and row, the text pane's scroll (view1) and
// the zoom picture's place (view2).
void save_menu_view(Guide& g, HistoryEntry& e) {
    save_code_and_row(g, e);
    e.view1 = g.text_scroll[0];
    e.view2 = g.main.zoom.Left;
}

void click_remembered_target(Guide& g) { open_remembered_target(g); }

// The icon map of "Brund+mappamenuicone" keeps its background control (and
// its hot-spot map) while its own picture is on show.
bool icon_map_stays(const Guide& g) {
    return layout_key(g, g.current_row) == layout::Brund_mappamenuicone && background_is_rows_own(g);
}

}  // namespace

void register_menu_kinds(Guide& g) {
    register_screen_kind(g, kind::mainmenu, {open_mainmenu, build_mainmenu, close_menu},
                         {.save_history = [](Guide&, HistoryEntry&) {}, .window_click = click_remembered_target});
    register_screen_kind(g, kind::menu, {open_menu, build_menu, close_menu},
                         {.save_history = save_menu_view,
                          .restore_history =
                              [](Guide& g, const HistoryEntry& e) {
                                  restore_code_and_row(g, e);
                                  g.pending_text_scroll[0] = nearest_int(e.view1);
                                  g.main.zoom.Left = nearest_int(e.view2);
                                  return true;
                              },
                          .window_click = click_remembered_target,
                          .animates_on_slide_timer = true});
    register_screen_kind(g, kind::mappa, {open_mappa, build_mappa, close_mappa},
                         {.save_history = save_code_and_row,
                          .restore_history = restore_code_and_row,
                          .keeps_background_control = [](const Guide&) { return true; }});
    register_screen_kind(g, kind::menunoroll, {open_menunoroll, build_menunoroll, close_menunoroll},
                         {.save_history = save_menu_view,
                          .restore_history = restore_code_and_row,
                          .window_click = click_remembered_target});
    register_screen_kind(g, kind::menunoroll_menuroll,
                         {open_menunoroll_menuroll, build_menunoroll_menuroll, close_menunoroll_menuroll},
                         {.save_history = save_code_and_row,
                          .restore_history = restore_code_and_row,
                          .window_click = click_remembered_target,
                          .animates_on_slide_timer = true});
    register_screen_kind(g, kind::menu_icone, {open_menu_icone, build_menu_icone, close_menu_icone},
                         {.save_history = save_code_and_row,
                          .restore_history = restore_code_and_row_without_intro,
                          .window_click = [](Guide& g) { click_icon_screen(g, true); },
                          // The lead-in video stays on show until the menu's picture has come.
                          .background_arrived =
                              [](Guide& g) {
                                  if (g.main.video.Visible) g.main.video.Visible = false;
                              },
                          .keeps_background_control = icon_map_stays});
    register_screen_kind(g, kind::menu_zoomroll, {open_menu_zoomroll, build_menu_zoomroll, close_menu_zoomroll},
                         {.save_history =
                              [](Guide& g, HistoryEntry& e) {
                                  save_code_and_row(g, e);
                                  e.view2 = g.main.zoom.Top;
                              },
                          .restore_history =
                              [](Guide& g, const HistoryEntry& e) {
                                  restore_code_and_row(g, e);
                                  g.main.zoom.Top = nearest_int(e.view2);
                                  return true;
                              }});
    // The world map is opened and finished by one routine; a click goes back.
    register_screen_kind(g, kind::mondo, {open_mondo, {}, {}}, {.window_click = [](Guide& g) { back_step(g); }});
}
