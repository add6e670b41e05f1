#include "pictures/slide_shows.h"

#include <optional>
#include <string>

#include "engine/background.h"
#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_names.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/still_on_show.h"
#include "engine/toolbar.h"
#include "engine/window_click.h"
#include "guide/guide.h"
#include "menus/hot_spots.h"
#include "menus/hover_kinds.h"
#include "menus/menu.h"
#include "menus/roll_clicks.h"
#include "platform/color.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "platform/strings.h"

namespace {

constexpr int kTickMs = 200;
// The slide window of the window shows, stage pixels.
constexpr int16_t kWindowLeft = 65, kWindowTop = 167;
// The logo show: the sound positions (ms) at which pictures 2, 3 and 4 come.
constexpr double kLogoThresholds[] = {2500, 5000, 7500};

// A number as the queries write it: a blank before a value that is not negative.
std::string query_number(int32_t n) { return n >= 0 ? " " + std::to_string(n) : std::to_string(n); }

bool query_show(Guide& g, platform::RecordSet& rs) {
    rs.query("select * from slide where codice_slide=" + query_number(g.current_code) + " order by tempo");
    return !rs.Eof();
}

// The transition of a slide's row (effetto, ritardo, grain).
platform::Transition slide_transition(const platform::RecordSet& rs) {
    return {rs.Fields("effetto").int16(), rs.Fields("ritardo").int16(), rs.Fields("grain").int16()};
}

std::string slide_picture(Guide& g, const platform::RecordSet& rs) {
    return media_path(g, "slide\\" + rs.Fields("nome_slide").str() + "\\" + rs.Fields("img").str());
}

// The narration: the first slide's folder and the screen row's prefisso.
std::string narration(Guide& g, const platform::RecordSet& rs) {
    return media_path(g, "slide\\" + rs.Fields("nome_slide").str() + "\\" + row_at(g, g.current_row).prefisso + ".wav");
}

std::string logo_file(Guide& g, const char* name) { return media_path(g, std::string("slide\\velk\\") + name); }

void start_timer(Guide& g) {
    g.main.timer_slide.set_Interval(kTickMs);
    g.main.timer_slide.set_Enabled(true);
}
void stop_timer(Guide& g) { g.main.timer_slide.set_Enabled(false); }

// Back to where the show came from; with nothing to go back to, the main menu.
void back_or_main_menu(Guide& g) {
    if (g.history_count > 0 && back_step(g)) return;
    open_kind(g, kind::mainmenu);
}

// The show on show has run out of rows (or has none): its timer stops and its
// record says what follows.
void end_of_rows(Guide& g) {
    stop_timer(g);
    // A copy: what follows opens another screen, whose registration may run.
    if (const auto show_end = kind_on_show(g).show_end) show_end(g);
}

// ---- Full-screen shows ----

void open_full_screen_show(Guide& g, const char* kind, bool labels_first) {
    // A show without narration sets its labels before it becomes the screen
    // on show: the closed screen's kind still decides the main-menu command.
    if (labels_first) {
        if (!close_for_open(g)) return;
        set_toolbar_labels(g, toolbar::lead_in);
        g.screen_kind = kind;
    } else {
        if (!begin_open(g, kind)) return;
        set_toolbar_labels(g, toolbar::lead_in);
    }
    if (!query_show(g, g.Data1)) {
        if (g.current_code == -1) {
            // A closing show without slides: the program ends at once.
            g.program_ending = 1;
            g.main.SoundPlayer1.set_Command(platform::sound_command::stop);
            g.main.SoundPlayer1.set_Command(platform::sound_command::close);
            g.rt.quit();
            return;
        }
        // Nothing to show: on to what the show leads to.
        end_of_rows(g);
        return;
    }
    show_background(g, slide_picture(g, g.Data1), transition::wipe_from_right);
}

void open_slide_audio(Guide& g) { open_full_screen_show(g, kind::slide_audio, false); }
void open_slide_noaudio(Guide& g) { open_full_screen_show(g, kind::slide_noaudio, true); }

// The build belongs to the first slide only: a later slide that comes in while
// a change of sound has the timer off must not restart the show.
bool later_slide(const Guide& g) { return g.Data1.position() != 0; }

void build_slide_audio(Guide& g) {
    if (later_slide(g)) return;
    const StillOnShow still(g);
    mark_visited(g);
    play_sound(g, narration(g, g.Data1));
    if (!still()) return;
    start_timer(g);
    g.intro_played = 0;
    g.input_ready = 1;
}

void build_slide_noaudio(Guide& g) {
    if (later_slide(g)) return;
    const StillOnShow still(g);
    mark_visited(g);
    play_background_music(g);
    if (!still()) return;
    g.slide_show_start = g.rt.loop().now();
    start_timer(g);
    g.intro_played = 0;
    g.input_ready = 1;
}

void close_slide_timer(Guide& g) { stop_timer(g); }

// ---- Window shows ----

const ScreenRow& parent_of_current(Guide& g) {
    g.target_row = find_screen_row(g, row_at(g, g.current_row).padre);
    return row_at(g, g.target_row);
}

void open_window_show(Guide& g, const char* kind) {
    if (!begin_open(g, kind)) return;
    const ScreenRow& parent = parent_of_current(g);
    show_background(g, media_path(g, "sfondi\\" + parent.prefisso + "_sfd.bmp"), transition::stripes);
}

void open_slide_img_icone(Guide& g) { open_window_show(g, kind::slide_img_icone); }
void open_slidemezzo_menunoroll(Guide& g) { open_window_show(g, kind::slidemezzo_menunoroll); }

void place_stage(Guide& g, platform::Control& c, int16_t x, int16_t y) {
    c.Left = int32_t(x) * g.twips_per_pixel_x + g.stage_left;
    c.Top = int32_t(y) * g.twips_per_pixel_y + g.stage_top;
}

// Loads the current row of Data2 into the slide window with its transition.
void load_window_slide(Guide& g) {
    platform::ImageBox& w = g.main.fx_roll1;
    const platform::RecordSet& d = g.Data2;
    w.set_Transition(slide_transition(d));
    w.TransitionArmed = w.TransitionEffect != 0;
    w.DrawMode = 1;
    w.AutoSize = true;
    w.set_FileName(slide_picture(g, d));  // a picture that cannot be loaded leaves the window empty
    place_stage(g, w, kWindowLeft, kWindowTop);
}

// The item of this show on its parent menu's roll-over sheet, lit.
// Returns false (no highlight) when the parent menu has no row for it.
bool highlight_item(Guide& g, const StillOnShow& still) {
    const ScreenRow& parent = parent_of_current(g);
    const int32_t parent_code = parent.codice;
    platform::ImageBox& roll = g.main.fx_roll2;
    roll.DrawMode = 0;
    roll.AutoSize = false;
    roll.set_FileName(media_path(g, "sfondi\\" + parent.prefisso + "_rol.bmp"));
    g.rt.loop().do_events();
    if (!still()) return false;
    g.Data1.query("select * from menu where codice_menu=" + query_number(parent_code));
    g.Data1.FindFirst("salto=" + query_number(g.current_code));
    if (g.Data1.NoMatch() || g.Data1.Eof()) return true;
    const platform::RecordSet& d = g.Data1;
    roll.SourceX = d.Fields("x_roll").int16();
    roll.SourceY = d.Fields("y_roll").int16();
    roll.Width = d.Fields("l_roll").int16() * g.twips_per_pixel_x;
    roll.Height = d.Fields("a_roll").int16() * g.twips_per_pixel_y;
    place_stage(g, roll, d.Fields("x_menu").int16(), d.Fields("y_menu").int16());
    roll.Visible = true;
    g.idle_roll = {static_cast<int16_t>(roll.SourceX),
                   static_cast<int16_t>(roll.SourceY),
                   roll.Left,
                   roll.Top,
                   roll.Width,
                   roll.Height};
    return true;
}

void build_window_show(Guide& g, bool highlight) {
    const StillOnShow still(g);
    load_hot_spot_table(g);
    mark_visited(g);
    if (highlight) {
        if (!highlight_item(g, still)) return;
    } else {
        const ScreenRow& parent = parent_of_current(g);
        g.Data1.query("select * from menu where codice_menu=" + query_number(parent.codice));
        g.Data1.FindFirst("salto=" + query_number(g.current_code));
    }
    if (!query_show(g, g.Data2)) {
        // Nothing to show: on to what the show leads to.
        end_of_rows(g);
        return;
    }
    platform::ImageBox& w = g.main.fx_roll1;
    w.Visible = false;
    w.set_FileName("");
    w.Width = g.twips_per_pixel_x;
    load_window_slide(g);
    g.rt.loop().do_events();
    if (!still()) return;
    w.Visible = true;
    play_sound(g, narration(g, g.Data2));
    if (!still()) return;
    start_timer(g);
    g.intro_played = 0;
    g.input_ready = 1;
}

void build_slide_img_icone(Guide& g) { build_window_show(g, true); }
void build_slidemezzo_menunoroll(Guide& g) { build_window_show(g, false); }

void empty_slide_window(Guide& g) {
    platform::ImageBox& w = g.main.fx_roll1;
    w.TransitionEffect = 0;
    w.TransitionArmed = false;
    w.Visible = false;
    w.set_FileName("");
}

void close_slide_img_icone(Guide& g) {
    platform::ImageBox& roll = g.main.fx_roll2;
    roll.Visible = false;
    roll.DrawMode = 1;
    roll.SourceX = roll.SourceY = 0;
    roll.set_FileName("");
    empty_slide_window(g);
    stop_timer(g);
}

void close_slidemezzo_menunoroll(Guide& g) {
    empty_slide_window(g);
    stop_timer(g);
    // The show's narration ends with it; the next screen's build brings the music back.
    platform::SoundPlayer& sp = g.main.SoundPlayer1;
    if (!sp.FileName.empty() && sp.FileName != background_track(g)) {
        ++g.sound_generation;  // a fade under way stops touching the control
        sp.set_Command(platform::sound_command::stop);
        sp.set_Command(platform::sound_command::close);
        sp.FileName.clear();
        sp.set_Volume(g.music_volume);
    }
}

// ---- The steps of the tick ----

bool passed(const platform::Value& tempo, double ms) {
    std::optional<double> t = tempo.number();
    return t && ms > *t;
}

void narration_step(Guide& g, platform::RecordSet& rs, bool window) {
    if (g.build_pending == 1) return;
    const platform::SoundPlayer& sp = g.main.SoundPlayer1;
    const double position = sp.Position(), length = sp.Length();
    if (!(passed(rs.Fields("tempo"), position) || position >= length - 200)) return;
    rs.MoveNext();
    if (rs.Eof()) {
        end_of_rows(g);
        return;
    }
    if (window) {
        load_window_slide(g);
        g.main.fx_roll1.Visible = true;
    } else {
        show_background(g, slide_picture(g, rs), slide_transition(rs), rs.Fields("x").int16(), rs.Fields("y").int16());
    }
}

void clock_step(Guide& g) {
    if (g.build_pending == 1) return;
    platform::RecordSet& rs = g.Data1;
    const double elapsed = (g.rt.loop().now() - g.slide_show_start) * 1000.0;
    if (!passed(rs.Fields("tempo"), elapsed)) return;
    rs.MoveNext();
    if (rs.Eof()) {
        end_of_rows(g);
        return;
    }
    show_background(g, slide_picture(g, rs), slide_transition(rs), rs.Fields("x").int16(), rs.Fields("y").int16());
}

void logo_step(Guide& g) {
    if (g.build_pending == 1 || g.logo_show_step < 1 || g.logo_show_step > 3) return;
    const double position = g.main.SoundPlayer1.Position();
    if (position <= kLogoThresholds[g.logo_show_step - 1]) return;
    static const char* const kPictures[] = {"02.bmp", "03.bmp", "04.bmp"};
    platform::ImageBox& sfondo = g.main.sfondo;
    // A picture that cannot be loaded leaves the one before on show.
    const std::string path = logo_file(g, kPictures[g.logo_show_step - 1]);
    if (platform::load_picture(platform::resolve_path(path))) sfondo.set_FileName(path);
    sfondo.Visible = true;
    ++g.logo_show_step;
}

// ---- Opening shows ----

void open_sigla_or_menu(Guide& g) {
    if (!open_kind(g, kind::sigla_cd_video)) open_kind(g, kind::mainmenu);
}

// Plays a clip on the video control; false when it cannot be played.
bool play_clip(Guide& g, const std::string& path) { return g.services.play_clip && g.services.play_clip(g, path); }

}  // namespace

std::string publisher_clip_path(const Guide& g) { return media_path(g, "video\\quib.avi"); }

void open_quibavi(Guide& g) {
    g.screen_kind = kind::quibavi;
    g.main.BackColor = platform::rgb(0, 0, 0);
    g.rt.invalidate();
    g.rt.loop().do_events();
    if (g.screen_kind != kind::quibavi) return;
    place_stage(g, g.main.video, 160, 120);
    if (!play_clip(g, publisher_clip_path(g)) && !play_clip(g, media_path(g, "video\\sigla.avi"))) {
        // Neither clip plays: the logo show follows at once.
        open_slide_velk(g);
        return;
    }
    g.main.video.Visible = true;
    g.input_ready = 1;
}

void close_quibavi(Guide& g) {
    g.main.BackColor = platform::rgb(255, 255, 255);
    if (g.services.stop_clip) g.services.stop_clip(g);
    g.main.video.Visible = false;
    g.rt.invalidate();
}

void open_slide_velk(Guide& g) {
    g.input_ready = 0;
    if (g.screen_kind == kind::quibavi) close_quibavi(g);
    new_screen_generation(g);
    const StillOnShow still(g);
    g.screen_kind = kind::slide_velk;
    g.logo_show_step = 1;
    play_sound(g, logo_file(g, "velk.wav"));
    if (!still() || g.screen_kind != kind::slide_velk) return;
    platform::ImageBox& sfondo = g.main.sfondo;
    place_stage(g, sfondo, 0, 0);
    sfondo.set_Transition(transition::wipe_from_right_wide);
    sfondo.TransitionArmed = true;
    if (!sfondo.set_FileName(logo_file(g, "01.bmp"))) {
        g.rt.message_box("Errore: " + query_number(sfondo.LoadError), g.title_text);
        // Without its first picture the show takes no clicks: the end of its
        // sound leads on to the opening video. A sound that never ends (none
        // plays, or it could not be opened) would leave no way on: then the
        // opening video follows at once.
        if (!still() || g.screen_kind != kind::slide_velk) return;
        const platform::SoundPlayer& sp = g.main.SoundPlayer1;
        if (sp.is_playing() && sp.FileName == logo_file(g, "velk.wav")) return;
        stop_timer(g);
        open_sigla_or_menu(g);
        return;
    }
    sfondo.Visible = true;
    g.rt.invalidate();
    start_timer(g);
    g.input_ready = 1;
}

namespace {

// The lead-ins whose menu keeps the strip where it last stood.
bool keeps_strip_place(const std::string& key) {
    return platform::is_one_of(
        key, {layout::slideaudio_menu_didaroll_testo, layout::slideaudio_menu_didaroll_testo_scorrimento,
              layout::slideaudio_menu, layout::slideaudio_menu_didaroll, layout::slideaudio_menu_didaroll_scorrimento});
}

void narration_step_of_window_show(Guide& g) { narration_step(g, g.Data2, true); }

// After a narrated show, at its end or on a click: the screen it leads in to;
// a plain show with nothing to go back to, the main menu.
void after_narrated_show(Guide& g) {
    if (current_layout_key(g) == layout::slide && g.history_count < 1)
        open_kind(g, kind::mainmenu);
    else
        open_after_lead_in(g);
}

}  // namespace

void register_slide_show_kinds(Guide& g) {
    // A click on a full-screen show stops it and goes on to what it leads to.
    register_screen_kind(g, kind::slide_audio,
                         {.open = open_slide_audio,
                          .build = build_slide_audio,
                          .close = close_slide_timer,
                          .save_history = save_code_and_row,
                          .restore_history = restore_code_and_row,
                          .window_click =
                              [](Guide& gg) {
                                  stop_timer(gg);
                                  gg.build_pending = 0;
                                  after_narrated_show(gg);
                              },
                          .hover = cursor_rule_hand,
                          .background_click =
                              [](Guide& gg) {
                                  stop_timer(gg);
                                  gg.build_pending = 0;
                                  // These menus keep the strip where it stood: the menu opens
                                  // without the lead-in route's reset.
                                  if (keeps_strip_place(current_layout_key(gg)))
                                      open_kind(gg, kind::menu);
                                  else
                                      after_narrated_show(gg);
                              },
                          .slide_timer = [](Guide& gg) { narration_step(gg, gg.Data1, false); },
                          .builds_before_slide_timer_only = true,
                          .slide_show = true,
                          .show_end = after_narrated_show});
    register_screen_kind(g, kind::slide_noaudio,
                         {.open = open_slide_noaudio,
                          .build = build_slide_noaudio,
                          .close = close_slide_timer,
                          .window_click =
                              [](Guide& gg) {
                                  stop_timer(gg);
                                  gg.build_pending = 0;
                                  if (gg.current_code == -1)
                                      end_closing_show(gg);
                                  else
                                      open_after_lead_in(gg);
                              },
                          .hover = cursor_rule_hand,
                          .background_click =
                              [](Guide& gg) {
                                  stop_timer(gg);
                                  gg.build_pending = 0;
                                  if (gg.current_code != -1) {
                                      open_after_lead_in(gg);
                                      return;
                                  }
                                  // The closing show ends at once, without the fade of the window's click.
                                  end_program_at_once(gg);
                              },
                          .slide_timer = clock_step,
                          .builds_before_slide_timer_only = true,
                          .slide_show = true,
                          .runs_over_music = true,
                          .running_show = [](const Guide& gg) { return gg.current_code == -1; },
                          // The closing show ends the program; any other leads in to its screen.
                          .show_end =
                              [](Guide& gg) {
                                  if (gg.current_code == -1)
                                      end_closing_show(gg);
                                  else
                                      open_after_lead_in(gg);
                              }});
    register_screen_kind(g, kind::slide_img_icone,
                         {.open = open_slide_img_icone,
                          .build = build_slide_img_icone,
                          .close = close_slide_img_icone,
                          .save_history = save_code_and_row,
                          .restore_history = restore_code_and_row,
                          .window_click = [](Guide& gg) { open_hovered_target(gg); },
                          .hover = hover_noroll_lit_item,
                          // A click on the show ends it as its end does.
                          .roll1_click = end_of_rows,
                          .roll1_move = hand_on_move,
                          // The lit item of the parent's menu takes the click meant for the item under it.
                          .roll2_click = main_form::Form_Click,
                          .roll2_move = roll2_move_as_window,
                          .slide_timer = narration_step_of_window_show,
                          // The picture-menu card of the row, at its first picture.
                          .show_end =
                              [](Guide& gg) {
                                  gg.picture_index = 1;
                                  open_kind(gg, kind::scheda_menu_img);
                              }});
    register_screen_kind(g, kind::slidemezzo_menunoroll,
                         {.open = open_slidemezzo_menunoroll,
                          .build = build_slidemezzo_menunoroll,
                          .close = close_slidemezzo_menunoroll,
                          .window_click = [](Guide& gg) { open_remembered_target(gg); },
                          // The close table has no routine for this kind, yet its slide timer must not outlive it.
                          .before_close = stop_timer,
                          .hover = hover_noroll,
                          // A click on the show ends it as its end does.
                          .roll1_click = end_of_rows,
                          .slide_timer = narration_step_of_window_show,
                          .show_end = back_or_main_menu});
    // The publisher's clip: its end or a click leads to the logo show.
    register_screen_kind(g, kind::quibavi,
                         {.open = open_quibavi,
                          .hover = cursor_rule_default,
                          .running_show = [](const Guide&) { return true; },
                          .video_routes = {{{}, VideoMove::kLogoShow, VideoMove::kLogoShow}},
                          .clip_hover = hand_on_move});
    register_screen_kind(g, kind::slide_velk,
                         {.open = open_slide_velk,
                          .window_click =
                              [](Guide& gg) {
                                  stop_timer(gg);
                                  open_sigla_or_menu(gg);
                              },
                          .hover = cursor_rule_hand,
                          .background_click =
                              [](Guide& gg) {
                                  stop_timer(gg);
                                  // The opening video, or the main menu while there is none.
                                  open_sigla_or_menu(gg);
                              },
                          .background_hover = cursor_rule_hand,
                          .slide_timer = logo_step,
                          .slide_show = true,
                          .builds_ignore_slide_timer = true,
                          .background_under_pointer = true,
                          .running_show = [](const Guide&) { return true; },
                          .sound_notify =
                              [](Guide& gg, bool at_end) {
                                  // The logo's sound has ended: the opening video follows.
                                  if (!at_end) return false;
                                  gg.main.timer_slide.set_Enabled(false);
                                  open_sigla_or_menu(gg);
                                  return true;
                              }});
}

namespace main_form {

void timer_slide_Timer(Guide& g) {
    if (g.program_ending) return;
    if (const auto step = kind_on_show(g).slide_timer) step(g);
}

}  // namespace main_form
