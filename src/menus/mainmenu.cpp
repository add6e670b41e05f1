/*
 * Opens, builds and closes the main menu screen and registers it as a screen kind. open_mainmenu
 * shows the fixed background with a transition. build_mainmenu then starts the music, loads the
 * hot spots, queries the items of codice_menu 0 into Data1 and loads the roll-over sheet, stopping
 * early if another screen opened while events ran. close_menu hides the text pane, list, caption,
 * zoom and strip arrows and releases both roll windows; the "menu" kind registers it as its close
 * too.
 */
#include "menus/mainmenu.h"

#include "engine/background.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_table.h"
#include "engine/still_on_show.h"
#include "engine/toolbar.h"
#include "engine/window_click.h"
#include "guide/guide.h"
#include "media/music.h"
#include "menus/hot_spots.h"
#include "menus/hover_menus.h"
#include "menus/roll_clicks.h"
#include "menus/roll_window.h"
#include "text/text_pane.h"

void open_mainmenu(Guide& g) {
    // When begin_open declines, nothing of this screen is shown.
    if (!begin_open(g, kind::mainmenu)) return;
    std::string path = media_path(g, "sfondi\\men_sfd.bmp");
    show_background(g, path, transition::wide_stripes_fast);
}

void build_mainmenu(Guide& g) {
    // -1 means no item is hovered until the hover handler sets a target.
    g.hovered_target = -1;
    // The first visit starts the playlist; later visits keep or resume the music.
    play_main_menu_music(g);
    // Code 0 is the one the item query below uses.
    g.current_code = 0;
    load_hot_spot_table(g);
    g.Data1.query("select * from menu where codice_menu=" + platform::sql_num(0));
    const StillOnShow still(g);
    // Pending events run here; a click among them may open another screen, which StillOnShow
    // detects, so fx_roll1 is left alone.
    g.rt.loop().do_events();
    if (!still()) return;  // another screen opened meanwhile
    g.main.fx_roll1.DrawMode = 0;
    g.main.fx_roll1.AutoSize = false;
    g.main.fx_roll1.set_FileName(media_path(g, "sfondi\\men_rol.bmp"));
    g.menu_intro_running = 0;
    g.intro_played = 0;
    // Set last: pointer handlers such as sfondo_MouseMove ignore moves while input_ready is not 1.
    g.input_ready = 1;
}

void close_menu(Guide& g) {
    if (g.main.testo[0].Visible) clear_text_pane(g);
    // With keep_mode keep::list the list stays for the next screen, whose build then skips
    // refilling it.
    if (g.main.lista_testo.Visible && g.keep_mode != keep::list) {
        g.main.scrolldown[1].Visible = false;
        g.main.scrollup[1].Visible = false;
        g.main.lista_testo.Visible = false;
        g.main.lista_testo.Clear();
        g.main.lista_testo.Refresh();
    }
    g.main.scrollnext.Visible = false;
    g.main.scrollprevious.Visible = false;
    // Puts back the font that the serif menu layouts change.
    g.main.didascalia.FontName = "ARIAL";
    g.main.didascalia.Visible = false;
    g.main.didascalia.EffectOn = 0;
    g.main.finestrazoom.Visible = false;
    for (platform::ImageBox* z : {&g.main.zoom, &g.main.roll_zoom}) {
        z->set_Picture(nullptr);
        z->Visible = false;
    }
    // Stops the timer that drives sprite_step on animated menus.
    g.main.timer_slide.set_Enabled(false);
    release_roll_windows({&g.main.fx_roll1, &g.main.fx_roll2});
}

void register_mainmenu_kind(Guide& g) {
    register_screen_kind(g, kind::mainmenu,
                         {.open = open_mainmenu,
                          .build = build_mainmenu,
                          .close = close_menu,
                          .save_history = [](Guide&, HistoryEntry&) {},
                          .window_click = [](Guide& gg) { open_remembered_target(gg); },
                          .hover = hover_main_menu_items,
                          // The lit item takes the click meant for the item under it and
                          // behaves as if the roll-over were not there.
                          .roll1_click = [](Guide& gg) { open_remembered_target(gg); },
                          .roll1_move = roll1_move_as_window,
                          .labels_on_open = toolbar::menu,
                          .curtain_opens_current_code = true});
}
