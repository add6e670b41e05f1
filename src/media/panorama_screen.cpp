#include "media/panorama_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/background.h"
#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/still_on_show.h"
#include "guide/guide.h"
#include "menus/hot_spots.h"
#include "menus/hover.h"
#include "menus/roll_clicks.h"
#include "platform/database.h"
#include "platform/panorama.h"
#include "platform/paths.h"

namespace {

using platform::PanoramaBox;

// The layout keys with an ancestor menu: how many levels up it is and the
// transition of its background.
struct AncestorLayout {
    const char* key;
    int levels;
    platform::Transition transition;
};
const AncestorLayout kAncestorLayouts[] = {
    {layout::panorama_menu, 1, transition::wide_stripes_fast},
    {layout::videoaudio_panorama_menu, 1, transition::wide_stripes_fast},
    {layout::videoaudio_panorama_menupadre, 2, transition::stripes},
    {layout::videoaudio_panorama_menunonno, 3, transition::stripes},
    {layout::videoaudio_panorama_menubisnonno, 4, transition::stripes},
};

const AncestorLayout* ancestor_layout(const std::string& key) {
    for (const AncestorLayout& a : kAncestorLayouts)
        if (key == a.key) return &a;
    return nullptr;
}

// The row `levels` padre links above a row; -1 when a link has no row.
int32_t ancestor_row(const Guide& g, int32_t row, int levels) {
    for (int i = 0; i < levels && row >= 0; ++i) row = parent_row(g, row);
    return row;
}

int16_t to_i16(double v) {
    if (!(v == v)) return 0;
    return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
}

// Pixels from twips, to the nearest whole pixel (halves to even).
int16_t pixels(float twips, int16_t per_pixel) {
    return to_i16(platform::round_half_even(double(twips) / (per_pixel != 0 ? per_pixel : 15)));
}

// nearest(v) of the speed rules, kept in 32 bits.
int32_t nearest32(float v) {
    const double r = platform::round_half_even(double(v));
    return static_cast<int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
}

// trunc(num / den) for a positive divisor; 0 otherwise.
double trunc_ratio(double num, double den) { return den > 0 ? std::trunc(num / den) : 0.0; }

void let_events_run(Guide& g) { g.rt.loop().do_events(); }

PanoramaBox& box(Guide& g) { return g.main.panorama; }

// The still picture of the current row's panorama.
std::string still_picture(const Guide& g) {
    return media_path(g, "video\\" + row_at(g, g.current_row).prefisso + ".bmp");
}

void place_box(Guide& g) {
    place_on_stage(g, box(g), g.panorama_box_left, g.panorama_box_top, g.panorama_box_width, g.panorama_box_height);
}

// Places a roll-over piece from the current row of Data2 and shows it.
void place_piece(Guide& g, platform::ImageBox& c, bool second) {
    const platform::RecordSet& rs = g.Data2;
    const char* f[6] = {"x_roll", "y_roll", "l_roll", "a_roll", "x_menu", "y_menu"};
    const char* f2[6] = {"x2_roll", "y2_roll", "l2_roll", "a2_roll", "x2_menu", "y2_menu"};
    const char** n = second ? f2 : f;
    if (!c.picture()) return;  // its sheet is missing: the piece stays hidden
    c.SourceX = rs.Fields(n[0]).int16();
    c.SourceY = rs.Fields(n[1]).int16();
    place_on_stage(g, c, rs.Fields(n[4]).int16(), rs.Fields(n[5]).int16(), rs.Fields(n[2]).int16(),
                   rs.Fields(n[3]).int16());
    c.Visible = true;
}

// Finds the first row of the ancestor menu in Data2 whose salto is `code`.
bool find_menu_row(Guide& g, int32_t code) {
    if (!g.panorama_menu_rows) return false;
    platform::RecordSet& rs = g.Data2;
    rs.FindFirst("salto=" + platform::sql_num(code));
    return !rs.NoMatch() && !rs.Eof();
}

// Places both pieces from the row of `code` when either shows another row.
void show_pieces_of(Guide& g, int32_t code) {
    if (!find_menu_row(g, code)) return;
    const platform::RecordSet& rs = g.Data2;
    const bool differs = g.main.fx_roll1.SourceY != rs.Fields("y_roll").int16() ||
                         g.main.fx_roll2.SourceY != rs.Fields("y2_roll").int16();
    if (!differs) return;
    place_piece(g, g.main.fx_roll1, false);
    place_piece(g, g.main.fx_roll2, true);
}

void reset_pieces(Guide& g) {
    for (platform::ImageBox* c : {&g.main.fx_roll1, &g.main.fx_roll2}) {
        c->DrawMode = 1;
        c->SourceX = c->SourceY = 0;
        c->set_FileName("");
        c->Visible = false;
    }
    g.main.fx_roll3.SourceX = g.main.fx_roll3.SourceY = 0;
    g.main.fx_roll3.Visible = false;
    g.main.fx_roll3.set_FileName("");
    g.panorama_menu_rows = false;
}

// The screen-edge bands of a move over the box (measured on the screen).
bool edge_bands(Guide& g, float y) {
    forms::MainForm& m = g.main;
    for (platform::ImageBox* t : {&m.tenda1, &m.tenda2, &m.tenda3, &m.tendina}) t->Visible = false;
    const bool full_stage =
        g.rt.screen_width_px() == platform::kStageWidth && g.rt.screen_height_px() == platform::kStageHeight;
    if (!full_stage) return true;
    if (double(y) + box(g).Top > g.rt.screen_height_twips() - 10.0 * g.twips_per_pixel_y) return false;
    if (y < 10.0f * g.twips_per_pixel_y && box(g).Top == 0) {
        g.curtain_levels[0].hovered = -1;
        m.tendina.Visible = true;
        m.tendina.ZOrder(0);
    } else {
        for (platform::ImageBox* t : {&m.tenda1, &m.tenda2, &m.tenda3, &m.tenda4, &m.tendina}) t->Visible = false;
    }
    return true;
}

// The hot spot under the pointer (px, py: box pixels).
void test_hot_spot(Guide& g, int16_t px, int16_t py, int b) {
    int32_t flag = 1;
    const int16_t index = platform::GX_Probe(px, py, flag);
    const int32_t id = platform::GX_GetHotSpot(index);
    std::string description;
    platform::GH_GetDescriz(id, description, 20);
    PanoramaBox& pb = box(g);

    if (index < 0) {
        if ((pb.MousePointer != platform::kPointerSizeAll || g.cursor_kind != 0) && b != 2) {
            set_cursor_default(g, g.main);
            pb.MousePointer = platform::kPointerSizeAll;
        }
        show_pieces_of(g, g.current_code);
        g.main.didaimg.set_Caption("");
        g.main.didaimg.Visible = false;
        g.hovered_target = -1;
        return;
    }
    if (b == 2) return;  // a button held: target and cursor stay over hot spots
    g.hovered_target = panorama_hot_spot_target(description);
    if (g.hovered_target == kNoPanoramaTarget) return;
    g.target_row = find_screen_row(g, g.hovered_target);
    pb.MousePointer = platform::kPointerDefault;
    if (g.target_row < 0) {
        // A target without a screen: nothing to point at.
        if (g.cursor_kind != 0) set_cursor_default(g, g.main);
        return;
    }
    show_pieces_of(g, g.hovered_target);
    if (layout_key(g, g.target_row) == layout::testo_menupadre) {
        if (g.cursor_kind != 4) set_cursor_text(g, g.main);
    } else if (g.cursor_kind != 1) {
        set_cursor_hand(g, g.main);
    }
}

}  // namespace

PanoramaBounds panorama_bounds(int32_t code) {
    if (code == 0) return {-15, 40, 0, 0};
    if (std::to_string(code)[0] == '2') return {0, 0, 80, 80};
    return {-20, 20, 65, 90};
}

int32_t panorama_hot_spot_target(const std::string& description) {
    size_t i = 0;
    while (i < description.size() && description[i] == ' ') ++i;
    bool negative = false;
    if (i < description.size() && (description[i] == '+' || description[i] == '-')) negative = description[i++] == '-';
    const size_t first = i;
    int64_t v = 0;
    while (i < description.size() && description[i] >= '0' && description[i] <= '9') {
        v = v * 10 + (description[i++] - '0');
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) return kNoPanoramaTarget;
    }
    if (i == first) return kNoPanoramaTarget;
    if (negative) v = -v;
    if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return kNoPanoramaTarget;
    return static_cast<int32_t>(v);
}

PanoramaMotion panorama_motion(const Guide& g, float x, float y, float w, float h, bool dragging) {
    PanoramaMotion m;
    const double rate = g.panorama_rate;
    const float x40 = w * 4 / 10, x60 = w * 6 / 10, y40 = h * 4 / 10, y60 = h * 6 / 10;
    const float mid = (y40 + y60) / 2;
    const int16_t tpx = g.twips_per_pixel_x != 0 ? g.twips_per_pixel_x : 15;
    const int16_t tpy = g.twips_per_pixel_y != 0 ? g.twips_per_pixel_y : 15;
    const int16_t px = pixels(x, tpx), py = pixels(y, tpy);
    if (x40 / tpx < px && px < x60 / tpx && y40 / tpy < py && py < y60 / tpy) {
        m.centre = true;
        return m;
    }
    if (!dragging) {
        if (x > x60) {
            m.pan = true, m.pan_speed = -trunc_ratio(double(nearest32(x - x60)) * rate, x40);
        } else if (x < x40) {
            m.pan = true, m.pan_speed = trunc_ratio(double(nearest32(x40 - x)) * rate, x40);
        }
        if (y > y60) {
            m.tilt = true;
            if (g.panorama_tilt > g.tilt_min) m.tilt_speed = -trunc_ratio(double(nearest32(y - y60)) * 0.5 * rate, y40);
        } else if (y < y40) {
            m.tilt = true;
            if (g.panorama_tilt < g.tilt_max) m.tilt_speed = trunc_ratio(double(nearest32(y40 - y)) * 0.5 * rate, y40);
        }
        return m;
    }
    if (x > x60) {
        m.pan = true, m.pan_speed = -trunc_ratio(double(nearest32(x - x60)) * 2 * rate, x60);
    } else if (x < x40) {
        m.pan = true, m.pan_speed = trunc_ratio(double(nearest32(x40 - x)) * 2 * rate, x40);
    }
    const double per = (y40 + y60) > 0 ? rate / double(y40 + y60) : 0.0;
    if (y > mid) {
        m.zoom = true;
        if (g.panorama_zoom < g.zoom_max) m.zoom_speed = std::trunc(4.0 * nearest32(y - mid) * per / 2);
    } else if (y < mid) {
        m.zoom = true;
        if (g.panorama_zoom > g.zoom_min) m.zoom_speed = -std::trunc(4.0 * nearest32(mid - y) * per / 2);
    }
    return m;
}

// ---- The screen ----

void open_panorama(Guide& g) {
    if (!begin_open(g, kind::panorama)) return;
    const ScreenRow& row = row_at(g, g.current_row);
    if (const AncestorLayout* a = ancestor_layout(row.tipo)) {
        const int32_t anc = ancestor_row(g, g.current_row, a->levels);
        if (anc >= 0) {
            g.target_row = anc;
            show_background(g, sfondi(g, g.screen_table[size_t(anc)].prefisso, "_sfd.jpg"), a->transition);
            return;
        }
    }
    // No ancestor menu (or it has no row): a picture of the row's own, its card
    // page or else its page, however the screen is reached. The picture of the
    // screen before would leave that screen's items and commands painted, dead,
    // around the panorama.
    std::string own = sfondi(g, row.prefisso, "_sch.bmp");
    if (!platform::file_readable(platform::resolve_path(own))) own = sfondi(g, row.prefisso, "_sfd.jpg");
    show_background(g, own, transition::none);
}

void build_panorama(Guide& g) {
    const StillOnShow still(g);
    const PanoramaBounds b = panorama_bounds(g.current_code);
    g.tilt_min = b.tilt_min, g.tilt_max = b.tilt_max, g.zoom_min = b.zoom_min, g.zoom_max = b.zoom_max;

    load_hot_spot_table(g);
    if (g.main.fullpict.Visible && g.services.close_full_picture) g.services.close_full_picture(g);
    play_background_music(g);
    if (!still()) return;

    PanoramaBox& pb = box(g);
    place_box(g);
    const std::string key = layout_key(g, g.current_row);
    if (key == layout::videoaudio_panorama_menu) {
        if (g.panorama_handle >= 0) platform::GX_Distruggi();
        pb.set_FileName(still_picture(g));
        pb.Visible = true;
    }
    let_events_run(g);
    if (!still()) return;
    // The lead-in clip (kept by keep::viewer into this screen) ends here.
    platform::VideoPlayer& video = g.main.video;
    video.Visible = false;
    video.set_Command(platform::video_command::close);
    video.set_FileName("");
    video.set_Volume(platform::VideoPlayer::kNormalVolume);
    g.rt.invalidate();

    g.panorama_file = media_path(g, g.current_code == 0 ? std::string("video\\men.pan")
                                                        : "video\\" + row_at(g, g.current_row).prefisso + ".pan");
    g.panorama_handle = -1;
    g.hovered_target = -1;
    g.panorama_drag_mode = 0;
    g.panorama_rate = 250.0;
    g.panorama_handle = platform::GX_Crea(g.panorama_file, pb, 0, 0);
    if (g.panorama_handle < 0) {
        // The screen stays usable with an empty box.
        pb.set_FileName("");
        g.rt.message_box(g.panorama_file + " mancante", g.title_text);
    }
    place_box(g);

    if (g.panorama_handle >= 0) {
        if (g.restoring_from_history == 1) {
            double pan = 0, tilt = 0, roll = 0, zoom = 0;
            platform::GX_GetVisDir(pan, tilt, roll, zoom);
            platform::GX_SetVisDir(g.panorama_pan, g.panorama_tilt, roll, g.panorama_zoom, 1);
            platform::GX_VisualizzaFrames(1, 1);
        } else {
            g.panorama_tilt = 0;
            platform::GX_SetVisDir(0, 0, 0, 70, 1);
        }
    }
    let_events_run(g);
    if (!still()) return;
    g.main.timer_scroll_lista.set_Interval(200);
    g.main.timer_scroll_lista.set_Enabled(true);

    set_cursor_default(g, g.main);
    pb.MousePointer = platform::kPointerSizeAll;
    if (g.keep_mode == keep::viewer) pb.set_FileName(still_picture(g));

    // The ancestor menu's pieces. A layout without an ancestor menu has none:
    // those of a panorama left through its menu (kept with its viewer) go.
    g.panorama_menu_rows = false;
    if (!ancestor_layout(key)) reset_pieces(g);
    if (const AncestorLayout* a = ancestor_layout(key)) {
        const int32_t anc = ancestor_row(g, g.current_row, a->levels);
        const int32_t parent = row_at(g, g.current_row).padre;
        if (key != layout::videoaudio_panorama_menu) g.hovered_target = parent;
        if (anc >= 0) {
            g.target_row = anc;
            const ScreenRow& ancestor = g.screen_table[size_t(anc)];
            g.panorama_menu_rows =
                g.Data2.query("select * from menu where codice_menu=" + platform::sql_num(ancestor.codice));
            forms::MainForm& m = g.main;
            for (platform::ImageBox* c : {&m.fx_roll1, &m.fx_roll2, &m.fx_roll3}) {
                c->DrawMode = 0;
                c->AutoSize = false;
            }
            // Pieces kept from the screen before go unless this menu has an item for the screen;
            // the parent's piece stays hidden until the pointer is over the parent's item, also
            // where this menu has none (the one kept would take the clicks on the screen's own item).
            m.fx_roll1.Visible = false;
            m.fx_roll2.Visible = false;
            m.fx_roll3.Visible = false;
            m.fx_roll1.set_FileName(sfondi(g, ancestor.prefisso, "_rol1.jpg"));
            m.fx_roll3.set_FileName(sfondi(g, ancestor.prefisso, "_rol1.jpg"));
            m.fx_roll2.set_FileName(sfondi(g, ancestor.prefisso, "_rol2.jpg"));
            if (find_menu_row(g, parent)) {
                place_piece(g, m.fx_roll3, false);
                m.fx_roll3.Visible = false;
            }
            if (find_menu_row(g, g.current_code)) {
                place_piece(g, m.fx_roll1, false);
                place_piece(g, m.fx_roll2, true);
            }
        }
    }

    pb.ZOrder(0);
    pb.Visible = true;
    let_events_run(g);
    if (!still()) return;
    mark_visited(g);
    g.intro_played = 0;
    g.restoring_from_history = 0;
    g.keep_mode = keep::nothing;
    g.input_ready = 1;
}

void close_panorama(Guide& g) {
    const StillOnShow still(g);
    g.main.didaimg.ForeColor = platform::rgb(0, 0, 0);
    g.main.didaimg.Visible = false;
    let_events_run(g);
    if (!still()) return;  // another screen opened in the pause: the viewer is its own
    g.main.timer_scroll_lista.set_Enabled(false);
    platform::GX_SetVisPan(0.0, 0, 0);
    platform::GX_SetVisTilt(0.0, 0, 0);
    platform::GX_VisualizzaFrames(0, 0);
    box(g).MousePointer = platform::kPointerDefault;
    // The viewer is kept only for a screen that takes it over (its kind says
    // so). A card or a show opened through the menu would have the box, still
    // turning, over it.
    const ScreenKind* next = find_screen_kind(g, g.opening_kind);
    const bool taken_over = g.opening_kind.empty() || (next && next->takes_kept_viewer);
    if ((g.keep_mode != keep::viewer && g.keep_mode != keep::list) || !taken_over) {
        platform::GX_Distruggi();
        box(g).Visible = false;
        box(g).set_FileName("");
        let_events_run(g);
        if (!still()) return;
        reset_pieces(g);
        return;
    }
    // The lit item stays only for a screen that lights its own or means to keep this one.
    const bool pieces_taken = !next || (next->takes_kept_pieces && next->takes_kept_pieces(g));
    if (g.section_changed == 1 || !pieces_taken) reset_pieces(g);
    // The parent's piece is lit only while the pointer is over its item: the click that left
    // the panorama was elsewhere.
    g.main.fx_roll3.Visible = false;
}

void panorama_timer_step(Guide& g) {
    platform::GX_GetVisDir(g.panorama_pan, g.panorama_tilt, g.panorama_roll, g.panorama_zoom);
    if (!(g.tilt_min < g.panorama_tilt && g.panorama_tilt < g.tilt_max)) platform::GX_SetVisTilt(g.panorama_rate, 0, 0);
    if (!(g.zoom_min <= g.panorama_zoom && g.panorama_zoom <= g.zoom_max))
        platform::GX_SetVisZoom(g.panorama_rate, 0, 0);
    if (g.pointer_over_panorama == 1 && g.panorama_auto_turn != 1)
        main_form::panorama_MouseMove(g, 0, 0, float(int32_t(g.pointer_x) * g.twips_per_pixel_x),
                                      float(int32_t(g.pointer_y) * g.twips_per_pixel_y));
}

namespace {

// The pointer over the window stops the view; on the layouts with an
// ancestor menu its items light as on a menu.
void hover_panorama(Guide& g) {
    cursor_rule_default(g);
    g.main.fx_roll3.Visible = false;
    if (g.panorama_handle >= 0) {
        platform::GX_SetVisPan(g.panorama_rate, 0, 0);
        platform::GX_SetVisTilt(g.panorama_rate, 0, 0);
        if (platform::GX_VisualizzaFrames(0, 0) < 1) g.rt.message_box("Vb: errore in chiusura movimento", g.title_text);
    }
    if (g.panorama_menu_rows) show_ancestor_roll(g, true, AncestorRedraw::kBothPieces);
}

}  // namespace

void register_panorama_kind(Guide& g) {
    // The back history keeps the view (tilt, zoom, pan, roll) and the screen's row.
    register_screen_kind(g, kind::panorama,
                         {.open = open_panorama,
                          .build = build_panorama,
                          .close = close_panorama,
                          .save_history =
                              [](Guide& gg, HistoryEntry& e) {
                                  if (gg.services.read_panorama_view) gg.services.read_panorama_view(gg);
                                  e.code = nearest_int(gg.panorama_tilt);
                                  e.row = nearest_int(gg.panorama_zoom);
                                  e.view1 = gg.current_row;
                                  e.view2 = gg.panorama_pan;
                                  e.extra = nearest_int(gg.panorama_roll);
                              },
                          .restore_history =
                              [](Guide& gg, const HistoryEntry& e) {
                                  const int32_t screen_row = nearest_int(e.view1);
                                  if (!valid_row(screen_row)) return false;
                                  gg.restoring_from_history = 1;
                                  gg.current_row = screen_row;
                                  gg.current_code = gg.screen_table[size_t(screen_row)].codice;
                                  gg.panorama_tilt = e.code;
                                  gg.panorama_zoom = e.row;
                                  gg.panorama_pan = e.view2;
                                  return true;
                              },
                          .hover = hover_panorama,
                          .roll1_click = [](Guide& gg) { open_hovered_ancestor(gg); },
                          // The lit item answers the pointer as the window would, so that the
                          // item under the pointer, not one lit before, is what a click opens.
                          .roll1_move = roll1_move_as_window,
                          // The second piece may lie inside the item it lights: it answers as the first.
                          .roll2_click = [](Guide& gg) { open_hovered_ancestor(gg); },
                          .roll2_move = roll2_move_as_window,
                          // The parent's piece lies over the parent's item: its click opens it. A
                          // move over it reaches the window too: the pointer may come onto it
                          // straight from the panorama's box, which remembers a target of its own.
                          .roll3_click = [](Guide& gg) { open_hovered_ancestor(gg); },
                          .roll3_move = roll3_move_as_window,
                          // The list timer turns the view while an arrow is held.
                          .list_timer = panorama_timer_step,
                          .viewer_may_be_kept = true,
                          .takes_kept_viewer = true,
                          // The build lights the item of its own ancestor menu, or takes the pieces down.
                          .takes_kept_pieces = [](const Guide&) { return true; },
                          .sound_notify =
                              [](Guide& gg, bool) {
                                  // The panorama's narration ends without bringing the music back.
                                  return gg.main.SoundPlayer1.FileName == narration_track(gg);
                              }});
    g.services.read_panorama_view = [](Guide& gg) {
        platform::GX_GetVisDir(gg.panorama_pan, gg.panorama_tilt, gg.panorama_roll, gg.panorama_zoom);
    };
}

// ---- The mouse control ----

namespace main_form {

void panorama_MouseMove(Guide& g, int button, int /*shift*/, float x, float y) {
    const int16_t px = pixels(x, g.twips_per_pixel_x), py = pixels(y, g.twips_per_pixel_y);
    g.pointer_over_panorama = 1;
    g.pointer_x = px;
    g.pointer_y = py;
    if (g.input_ready != 1) return;
    if (!edge_bands(g, y)) return;
    if (g.panorama_handle < 0) return;

    const int b = button == 1 ? 2 : button;
    const double rate = g.panorama_rate;
    int16_t r = 0;
    if (std::fabs(g.panorama_tilt) >= 20) r = platform::GX_SetVisTilt(rate, 0, 0);

    PanoramaBox& pb = box(g);
    const bool dragging = g.panorama_drag_mode == 2 && b == 2;
    const PanoramaMotion m = panorama_motion(g, x, y, float(pb.Width), float(pb.Height), dragging);
    if (m.centre) {
        platform::GX_SetVisPan(rate, 0, 0);
        platform::GX_SetVisTilt(rate, 0, 0);
        r = platform::GX_VisualizzaFrames(0, 0);
        if (r < 1) g.rt.message_box("Errore4: errore in chiusura movimento", g.title_text);
    } else if (dragging || g.panorama_drag_mode == 0) {
        auto axis = [&](int16_t (*call)(double, int32_t, int32_t), double speed) {
            return speed != 0 ? call(speed, -1, 0) : call(rate, 0, 0);
        };
        if (m.pan) r = axis(platform::GX_SetVisPan, m.pan_speed);
        if (m.tilt) r = axis(platform::GX_SetVisTilt, m.tilt_speed);
        if (m.zoom) {
            if (m.zoom_speed != 0)
                r = platform::GX_SetVisZoom(m.zoom_speed, -1, 0);
            else
                platform::GX_SetVisZoom(rate, 0, 0);
        }
    }
    if (r > 0) r = platform::GX_VisualizzaFrames(-1, 0);
    if (r <= 0) return;
    test_hot_spot(g, px, py, b);
}

void panorama_MouseDown(Guide& g, int button, int /*shift*/, float x, float y) {
    if (g.input_ready != 1 || button != 1) return;
    PanoramaBox& pb = box(g);
    if (pb.MousePointer != platform::kPointerSizeNS || g.cursor_kind != 0) {
        set_cursor_default(g, g.main);
        g.panorama_press_x = pixels(x, g.twips_per_pixel_x);
        g.panorama_press_y = pixels(y, g.twips_per_pixel_y);
        pb.MousePointer = platform::kPointerSizeNS;
    }
    g.panorama_drag_mode = 2;
}

void panorama_MouseUp(Guide& g, int /*button*/, int /*shift*/, float x, float y) {
    if (g.input_ready != 1) return;
    const double tpx = g.twips_per_pixel_x != 0 ? g.twips_per_pixel_x : 15;
    const double tpy = g.twips_per_pixel_y != 0 ? g.twips_per_pixel_y : 15;
    const bool near = std::fabs(g.panorama_press_x - x / tpx) <= 10 && std::fabs(g.panorama_press_y - y / tpy) <= 10;
    if (!(near && g.hovered_target > 0) && g.panorama_drag_mode == 2) {
        platform::GX_SetVisZoom(g.panorama_rate, 0, 0);
        g.panorama_drag_mode = 0;
        return;
    }
    if (g.panorama_handle < 0 || !near || g.hovered_target <= 0) return;
    if (g.hovered_target == kNoPanoramaTarget) return;
    const int16_t row = find_screen_row(g, g.hovered_target);
    if (row < 0) return;
    push_history(g);
    g.current_code = g.hovered_target;
    g.current_row = row;
    if (box(g).Visible) platform::GX_VisualizzaFrames(0, 0);
    open_screen_by_index(g, g.current_row);
    g.keep_mode = keep::nothing;
}

}  // namespace main_form
