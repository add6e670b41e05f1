#include "menus/roll_clicks.h"

#include <cmath>
#include <initializer_list>

#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/window_click.h"
#include "guide/guide.h"
#include "menus/hover.h"
#include "platform/database.h"
#include "platform/strings.h"
#include "text/text_pane.h"

namespace {

using platform::is_one_of;

std::string current_prefisso(const Guide& g) {
    return valid_row(g.current_row) ? g.screen_table[g.current_row].prefisso : std::string();
}

// Layout keys of the text cards that show an ancestor's menu on fx_roll1.
bool shows_ancestor_menu(const Guide& g) {
    return is_one_of(current_layout_key(g),
                     {layout::testo_menupadre, layout::testo_menunonno, layout::testo_menubisnonno});
}

// The lead-ins whose menu keeps the strip where it last stood.
bool keeps_strip_place(const std::string& key) {
    return is_one_of(
        key, {layout::slideaudio_menu_didaroll_testo, layout::slideaudio_menu_didaroll_testo_scorrimento,
              layout::slideaudio_menu, layout::slideaudio_menu_didaroll, layout::slideaudio_menu_didaroll_scorrimento});
}

// The narration button of a text card: shows the other state's picture.
void show_narration_button(Guide& g, const char* file) {
    platform::ImageBox& button = g.main.fx_roll2;
    button.Visible = false;
    // A picture that cannot be loaded leaves the button as the loader leaves it; the switch still happens.
    button.set_FileName(media_path(g, std::string("utility\\") + file));
    button.Visible = true;
}

// The pointer, at (x, y) twips inside the roll-over of a map region or an icon, is still over the
// region the background hover remembers. The region is looked up where the pointer is now: the
// roll-over is the region's bounding box, which reaches beyond the region, and the background
// control, which lies under the roll-over, has not seen the pointer since it left for it.
bool over_remembered_region(const Guide& g, float x, float y) {
    const platform::ImageBox& sfondo = g.main.sfondo;
    const platform::ImageBox& roll = g.main.fx_roll1;
    if (!sfondo.HotSpotsEnabled || g.hovered_hotspot_id < 0) return false;
    const double tx = g.twips_per_pixel_x > 0 ? g.twips_per_pixel_x : 15;
    const double ty = g.twips_per_pixel_y > 0 ? g.twips_per_pixel_y : 15;
    int px = int(std::floor((double(roll.Left) + x - sfondo.Left) / tx));
    int py = int(std::floor((double(roll.Top) + y - sfondo.Top) / ty));
    if (sfondo.DrawMode == 0) px += sfondo.SourceX, py += sfondo.SourceY;
    return sfondo.hot_spot_at(px, py) == g.hovered_hotspot_id;
}

}  // namespace

bool open_hovered_ancestor(Guide& g) {
    if (g.hovered_target < 1) return false;
    const int32_t left_code = g.current_code;
    const bool opened = jump_to_code(g, g.hovered_target, {.push = true}, [left_code](Guide& gg) {
        gg.panorama_return_code = left_code;
        gg.keep_mode = 2;
    });
    if (!opened) return false;
    g.intro_played = 0;
    g.keep_mode = 0;
    return true;
}

bool is_picture_card_kind(const std::string& kind) {
    return is_one_of(kind, {kind::scheda_testoimg, kind::scheda_testoimgcitazioni, kind::scheda_audiotestoimg,
                            kind::scheda_doppiotestoimg, kind::scheda_menu_img});
}

std::string card_internet_address(Guide& g) {
    // A query of its own: the card's builder may have left other rows in Data2 (the ancestor menu).
    platform::RecordSet rs;
    rs.DatabaseName = g.Data2.DatabaseName;
    if (!rs.Open()) return {};
    if (!rs.query("select indirizzo from internet where codice_menu=" + platform::sql_num(g.current_code))) return {};
    if (rs.Eof()) return {};
    return rs.Fields("indirizzo").str();
}

namespace main_form {

void sfondo_Click(Guide& g) {
    if (g.input_ready != 1) return;
    if (g.card_list_position == 1) return;
    const std::string kind = g.screen_kind;

    if (kind == kind::mappa) {
        open_remembered_target(g);
    } else if (kind == kind::menu_icone) {
        if (g.menu_intro_running == 1)
            skip_icon_menu_intro(g);
        else
            open_remembered_target(g);
    } else if (kind == kind::slide_velk) {
        g.main.timer_slide.set_Enabled(false);
        // The opening video, or the main menu while there is none.
        if (!open_kind(g, kind::sigla_cd_video)) open_kind(g, kind::mainmenu);
    } else if (kind == kind::slide_audio) {
        g.main.timer_slide.set_Enabled(false);
        g.build_pending = 0;
        // These menus keep the strip where it stood: the menu opens without the lead-in route's reset.
        if (keeps_strip_place(current_layout_key(g)))
            open_kind(g, kind::menu);
        else
            open_after_lead_in(g);
    } else if (kind == kind::slide_noaudio) {
        g.main.timer_slide.set_Enabled(false);
        g.build_pending = 0;
        if (g.current_code == -1) {
            // The closing show ends at once, without the fade of the window's
            // click, and once: a click or a tick handled after this finds it ending.
            if (g.program_ending == 1) return;
            g.program_ending = 1;
            g.input_ready = 0;
            g.main.SoundPlayer1.set_Command(1);
            g.main.SoundPlayer1.set_Command(11);
            g.rt.quit();
        } else {
            open_after_lead_in(g);
        }
    }
}

void fx_roll1_Click(Guide& g) {
    if (g.input_ready != 1) return;
    const std::string kind = g.screen_kind;

    if (is_one_of(kind, {kind::panorama, kind::scheda_video})) {
        open_hovered_ancestor(g);
    } else if (kind == kind::menu_icone) {
        open_remembered_target(g);
    } else if (kind == kind::slidemezzo_menunoroll) {
        g.main.timer_slide.set_Enabled(false);
        back_step(g);
    } else if (kind == kind::slide_img_icone) {
        g.main.timer_slide.set_Enabled(false);
        g.picture_index = 1;
        open_kind(g, kind::scheda_menu_img);
    } else if (is_picture_card_kind(kind)) {
        if (shows_ancestor_menu(g)) {
            // The card's own lit item leads nowhere new.
            if (g.hovered_target != g.current_code) open_hovered_ancestor(g);
        } else if (g.show_full_picture_routine) {
            // Without the full-screen view nothing is pushed, so input is not left blocked.
            g.input_ready = 0;
            push_history(g);
            auto show = g.show_full_picture_routine;
            show(g);
        }
    } else if (is_one_of(kind,
                         {kind::mappa, kind::mainmenu, kind::menu, kind::menu_zoomroll, kind::menunoroll_menuroll})) {
        // The lit item takes the click meant for the item under it, the world map and the narration spot included.
        open_remembered_target(g);
    }
}

void fx_roll1_MouseMove(Guide& g, int button, int shift, float x, float y) {
    if (g.input_ready != 1) return;
    const std::string kind = g.screen_kind;

    if (is_one_of(kind, {kind::mainmenu, kind::menu, kind::menunoroll_menuroll, kind::menu_zoomroll})) {
        // The lit item behaves as if the roll-over were not there.
        platform::ImageBox& roll = g.main.fx_roll1;
        Form_MouseMove(g, button, shift, float(double(roll.Left) + x), float(double(roll.Top) + y));
    } else if (kind == kind::scheda_testoimg && shows_ancestor_menu(g)) {
        // The lit items of the ancestor's menu answer as the window does.
        platform::ImageBox& roll = g.main.fx_roll1;
        Form_MouseMove(g, button, shift, float(double(roll.Left) + x), float(double(roll.Top) + y));
    } else if (is_picture_card_kind(kind)) {
        cursor_rule_lens(g);
    } else if (kind == kind::mappa) {
        if (over_remembered_region(g, x, y)) {
            if (g.cursor_kind == 0) set_cursor_hand(g, g.main);
        } else {
            if (g.cursor_kind == 1) set_cursor_default(g, g.main);
            g.main.fx_roll1.Visible = false;
            g.main.fx_roll2.Visible = false;
            g.hovered_hotspot_id = -1;
        }
    } else if (kind == kind::menu_icone) {
        if (over_remembered_region(g, x, y)) {
            cursor_rule_hand(g);
        } else {
            cursor_rule_default(g);
            g.main.fx_roll1.Visible = false;
            g.hovered_hotspot_id = -1;
        }
    } else if (kind == kind::slide_img_icone) {
        cursor_rule_hand(g);
    }
}

void fx_roll2_Click(Guide& g) {
    if (g.input_ready != 1) return;
    const std::string kind = g.screen_kind;

    if (kind == kind::videoaudio_icone || kind == kind::mappa) {
        // On the map the lit name answers as its lit region does.
        open_remembered_target(g);
    } else if (kind == kind::scheda_menu_img || kind == kind::slide_img_icone) {
        // The lit item of the parent's menu takes the click meant for the item under it.
        main_form::Form_Click(g);
    } else if (kind == kind::indice) {
        if (!can_open_kind(g, kind::album)) return;
        push_history(g);
        g.album_first_picture = 0;
        g.current_code = 0;
        open_kind(g, kind::album);
    } else if (kind == kind::album) {
        if (!can_open_kind(g, kind::indice)) return;
        push_history(g);
        g.current_code = 0;
        open_kind(g, kind::indice);
    } else if (kind == kind::scheda_testoimg && shows_ancestor_menu(g)) {
        // The second piece of the lit item: as a click on the first.
        if (g.hovered_target != g.current_code) open_hovered_ancestor(g);
    } else if (kind == kind::scheda_testoimg && current_layout_key(g) == layout::testo_img_audio) {
        g.input_ready = 0;
        play_sound(g, media_path(g, "audio\\" + current_prefisso(g) + ".wav"));
        g.screen_kind = kind::scheda_audiotestoimg;
        show_narration_button(g, "noaudio.bmp");
        g.input_ready = 1;
    } else if (kind == kind::scheda_audiotestoimg) {
        g.input_ready = 0;
        play_background_music(g);
        g.screen_kind = kind::scheda_testoimg;
        show_narration_button(g, "audio.bmp");
        g.input_ready = 1;
    } else if (kind == kind::scheda_doppiotestoimg) {
        g.input_ready = 0;
        clear_text_pane(g);
        platform::ImageBox& button = g.main.fx_roll2;
        if (g.text_version == 1) {
            g.text_version = 3;
            button.SourceY = button.PictureHeight() / 2;
        } else {
            g.text_version = 1;
            button.SourceY = 0;
        }
        load_text_pane(g, text_document_path(g, int64_t(g.current_code) * 10 + g.text_version));
        g.main.testo[0].Visible = true;
        setup_text_scrollbar(g);
        if (g.text_version == 3)
            play_sound(g, media_path(g, "audio\\" + current_prefisso(g) + ".wav"));
        else
            play_background_music(g);
        g.input_ready = 1;
    }
}

void fx_roll2_MouseMove(Guide& g, int button, int shift, float x, float y) {
    if (g.input_ready != 1) return;
    const bool lit_menu_item =
        is_one_of(g.screen_kind, {kind::scheda_menu_img, kind::slide_img_icone, kind::videoaudio_icone});
    if ((g.screen_kind == kind::scheda_testoimg && shows_ancestor_menu(g)) || lit_menu_item) {
        // The lit item answers the pointer as the window under it does.
        platform::ImageBox& roll = g.main.fx_roll2;
        Form_MouseMove(g, button, shift, float(double(roll.Left) + x), float(double(roll.Top) + y));
        return;
    }
    if (is_one_of(g.screen_kind, {kind::indice, kind::album, kind::scheda_doppiotestoimg, kind::scheda_audiotestoimg,
                                  kind::scheda_testoimg}))
        cursor_rule_hand(g);
}

void fx_roll3_Click(Guide& /*g*/) {}

// The caption answers whatever input_ready holds.
void didascalia_Click(Guide& g) {
    if (g.screen_kind == kind::menu) {
        open_remembered_target(g);
    } else if (g.screen_kind == kind::scheda_testoimg) {
        // The card's own address, whatever the caption shows now; a card without one opens nothing.
        const std::string address = card_internet_address(g);
        if (!address.empty()) g.rt.open_address(address);
    }
}

void didascalia_MouseMove(Guide& g, int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {
    if (is_one_of(g.screen_kind, {kind::menu, kind::scheda_testoimg}))
        cursor_rule_hand(g);
    else
        cursor_rule_default(g);
}

}  // namespace main_form
