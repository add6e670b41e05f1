/*
 * Shared steps that the card builds and closes call in order. Each build step ends by asking the
 * StillOnShow guard, usually after running pending events, and returns false when another screen
 * took over, so a build stops at the first false. The close helpers hide and empty the picture
 * strip, counter, title, world button and button boxes.
 */
#include "text/card_steps.h"

#include "engine/background.h"
#include "engine/card_navigation.h"
#include "engine/screen_names.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/still_on_show.h"
#include "engine/toolbar.h"
#include "guide/guide.h"
#include "menus/hot_spots.h"
#include "menus/world_button.h"
#include "pictures/card_pictures.h"
#include "text/text_pane.h"

void place_at(Guide& g, platform::Control& c, int x, int y) {
    // Pixels become twips plus the stage origin; e.g. x 375 at 15 twips per pixel and stage_left 0
    // gives Left 5625.
    c.Left = int32_t(x) * g.twips_per_pixel_x + g.stage_left;
    c.Top = int32_t(y) * g.twips_per_pixel_y + g.stage_top;
}

std::string card_background(const Guide& g, const std::string& prefisso, const char* suffix) {
    return media_path(g, "sfondi\\" + prefisso + suffix);
}

void open_card(Guide& g, const char* kind, int32_t background_row, const char* suffix) {
    // When begin_open fails, no background is shown.
    if (!begin_open(g, kind)) return;
    show_background(g, card_background(g, row_at(g, background_row).prefisso, suffix), transition::stripes);
}

bool card_events(Guide& g, const StillOnShow& still) {
    // Events run first, so the check sees any screen switch they caused.
    g.rt.loop().do_events();
    return still();
}

bool begin_card_build(Guide& g, const StillOnShow& still) {
    mark_visited(g);
    load_hot_spot_table(g);
    play_background_music(g);
    return still();
}

bool show_card_pictures(Guide& g, const StillOnShow& still) {
    load_card_pictures(g);
    return card_events(g, still);
}

bool show_card_sequence(Guide& g, const StillOnShow& still) {
    load_card_sequence(g);
    return card_events(g, still);
}

bool show_card_text(Guide& g, const StillOnShow& still, int k, bool events_after_load, bool events_after_bar) {
    place_card_text_pane(g);
    // The document number is code × 10 + k; e.g. code 42 and k 3 give 423.
    load_text_pane(g, text_document_path(g, int64_t(g.current_code) * 10 + k));
    if (events_after_load && !card_events(g, still)) return false;
    g.main.testo[0].Visible = true;
    setup_text_scrollbar(g);
    if (events_after_bar && !card_events(g, still)) return false;
    return true;
}

bool show_card_text_unless_kept(Guide& g, const StillOnShow& still) {
    // The kept text stays and the build goes on.
    if (g.keep_mode == keep::viewer) return true;
    place_card_navigation(g);
    return show_card_text(g, still, 1, true, true);
}

bool show_world_button(Guide& g, const StillOnShow& still) {
    show_mondo_button(g);
    return still();
}

void card_ready(Guide& g, bool spend_keep_mode) {
    if (spend_keep_mode) g.keep_mode = keep::nothing;
    g.intro_played = 0;
    // Input is accepted only after the build's last step.
    g.input_ready = 1;
}

void hide_picture_strip(Guide& g) {
    auto& m = g.main;
    m.fx_roll1.Visible = false;
    m.fx_roll1.set_FileName("");
    m.scrollnext.Visible = false;
    m.scrollprevious.Visible = false;
    m.didaimg.Visible = false;
    m.didaimg.set_Caption("");
}

void hide_counter_and_title(Guide& g) {
    auto& m = g.main;
    m.numero_img.Visible = false;
    m.numero_img.set_Caption("");
    m.didascheda.set_Caption("");
    m.didascheda.Visible = false;
}

void hide_world_button(Guide& g) {
    g.main.mondo.Visible = false;
    g.main.timer_mondo.set_Enabled(false);
}

void clear_button(platform::ImageBox& b) {
    // Zero source offsets undo the half-picture window of the double-text button.
    b.DrawMode = 1;
    b.SourceX = 0;
    b.SourceY = 0;
    b.set_FileName("");
    b.Visible = false;
}
