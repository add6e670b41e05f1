/*
 * Draws the two 360-degree demo scenes with cairo and writes each into the media's video folder as
 * a 2880 x 900 JPEG beside a text .pan manifest. write_demo_panoramas calls write_scene once per
 * scene; write_scene paints through a scene function, then lists the scene's hot spots. The
 * piazza's landmarks are drawn from the rectangles of piazza_hot_spots, the same numbers written
 * to its manifest, so the picture and its clickable areas line up. Anything that may cross the
 * left or right edge is drawn through wrapped, so the picture joins itself into a ring. Each scene
 * paints back to front, with the compass badges last.
 */
#include "demo_panorama.h"

#include <cairo.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "demo_files.h"
#include "demo_pictures.h"

namespace demo {

namespace {

// Doubles, so divisions by the width below stay in floating point: kW is 2880, kH 900 and kHorizon
// 450.
constexpr double kW = kPanoramaWidth, kH = kPanoramaHeight, kHorizon = kPanoramaHorizon;

// Splits a 0xRRGGBB value into three bytes and divides each by 255, so 0xFFFFFF gives white.
void rgb(cairo_t* cr, unsigned c, double a = 1.0) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, a);
}

// Draws something three times, one picture width apart, so that whatever
// crosses the left or right edge goes on at the other: the picture is a ring.
void wrapped(cairo_t* cr, const std::function<void()>& draw) {
    // The copies sit at x - 2880, x and x + 2880, and the surface clips whatever falls outside it.
    // The fountain spans 2820..2940, so the k = -1 copy shows its last 60 pixels at 0..60.
    for (int k = -1; k <= 1; ++k) {
        cairo_save(cr);
        cairo_translate(cr, k * kW, 0);
        draw();
        cairo_restore(cr);
    }
}

// The gradient runs from `top` at row 0 to `horizon` at row 450 and fills only the area above the
// horizon; ground fills the rest.
void sky(cairo_t* cr, unsigned top, unsigned horizon) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kHorizon);
    cairo_pattern_add_color_stop_rgb(g, 0, ((top >> 16) & 0xFF) / 255.0, ((top >> 8) & 0xFF) / 255.0,
                                     (top & 0xFF) / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, ((horizon >> 16) & 0xFF) / 255.0, ((horizon >> 8) & 0xFF) / 255.0,
                                     (horizon & 0xFF) / 255.0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, kW, kHorizon);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void ground(cairo_t* cr, unsigned near, unsigned far) {
    // `far` is the first stop, at the horizon, and `near` the last, at the bottom row, so the
    // stops come in the reverse of the argument order.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, kHorizon, 0, kH);
    cairo_pattern_add_color_stop_rgb(g, 0, ((far >> 16) & 0xFF) / 255.0, ((far >> 8) & 0xFF) / 255.0,
                                     (far & 0xFF) / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, ((near >> 16) & 0xFF) / 255.0, ((near >> 8) & 0xFF) / 255.0,
                                     (near & 0xFF) / 255.0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, kHorizon, kW, kH - kHorizon);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A ridge of hills: heights from sine waves whose periods divide the width,
// so the ridge joins itself at the edges.
void hills(cairo_t* cr, double base, double amp, int p1, int p2, double phase, unsigned colour) {
    cairo_move_to(cr, 0, kHorizon + 2);
    // x steps by 8 and lands exactly on 2880 (360 steps). With whole p1 and p2, the sines at x 0
    // and x 2880 agree, so the ridge's two ends meet.
    for (int x = 0; x <= kPanoramaWidth; x += 8) {
        double t = 2 * M_PI * x / kW;
        // The weighted sum of the sines lies in -1..1, so the bracket halved lies in 0..1 and the
        // crest stays between base - amp and base. With both sines at 1, y is base - amp.
        double y = base - amp * (0.6 * std::sin(p1 * t + phase) + 0.4 * std::sin(p2 * t + 2 * phase) + 1.0) / 2.0;
        cairo_line_to(cr, x, y);
    }
    // The outline closes 2 rows below the horizon; both scenes paint the ground after their hills,
    // and it covers whatever a ridge draws below row 450.
    cairo_line_to(cr, kW, kHorizon + 2);
    cairo_close_path(cr);
    rgb(cr, colour);
    cairo_fill(cr);
}

void clouds(cairo_t* cr, unsigned seed) {
    for (int i = 0; i < 9; ++i) {
        // The positions depend only on the seed and i, so the clouds are the same on every run. x
        // wraps modulo the width and y stays in 90..240; for seed 7, the first cloud sits at (259,
        // 97).
        double x = std::fmod(seed * 37.0 + i * 331.0, kW), y = 90 + std::fmod(i * 53.0 + seed, 150.0);
        wrapped(cr, [&] {
            for (int b = 0; b < 5; ++b) {
                // Five overlapping puffs, 34 apart, with radii of 26, 32 or 38. A cloud can reach
                // 168 pixels right of x, so it is drawn wrapped.
                cairo_arc(cr, x + b * 34, y + (b % 2) * 8, 26 + (b % 3) * 6, 0, 2 * M_PI);
                rgb(cr, 0xFFFFFF, 0.75);
                cairo_fill(cr);
            }
        });
    }
}

void windows(cairo_t* cr, double x, double y, double w, double h, double step_x, double step_y, unsigned colour) {
    rgb(cr, colour);
    // Windows are 14 x 24, starting 12 pixels in and 16 down. A column or row is added only while
    // its window ends more than 8 pixels from the right and 14 from the bottom, so a small area
    // gets no windows.
    for (double wy = y + 16; wy + 26 < y + h - 12; wy += step_y)
        for (double wx = x + 12; wx + 14 < x + w - 8; wx += step_x) {
            cairo_rectangle(cr, wx, wy, 14, 24);
            cairo_fill(cr);
        }
}

// A row of house fronts between columns x0 and x1, standing on the horizon.
void houses(cairo_t* cr, double x0, double x1, unsigned seed) {
    static const unsigned kWalls[] = {0xE8C9A0, 0xD9A46B, 0xF0DDB8, 0xC98A5A, 0xE3B98F, 0xD6B27E};
    double x = x0;
    unsigned n = seed;
    while (x < x1) {
        // Width 90..159 and height 110..199 come from the running number n; for seed 3, the first
        // house is 131 wide and 179 tall.
        double w = 90 + (n * 37 % 70), h = 110 + (n * 53 % 90);
        w = std::min(w, x1 - x);
        // The last house is narrowed to end at x1, and a remainder under 30 pixels is left empty
        // instead of being drawn as a sliver.
        if (w < 30) break;
        rgb(cr, kWalls[n % 6]);
        // Each front's foot is row kHorizon + 40 (490), the same foot as the church and the tower.
        cairo_rectangle(cr, x, kHorizon + 40 - h, w, h);
        cairo_fill(cr);
        rgb(cr, 0xA0522D);  // roof edge
        cairo_rectangle(cr, x - 4, kHorizon + 40 - h - 8, w + 8, 10);
        cairo_fill(cr);
        // The window area ends 30 pixels above the foot, which keeps the windows clear of the
        // 32-pixel door.
        windows(cr, x, kHorizon + 40 - h, w, h - 30, 30, 44, 0x4A3A2A);
        rgb(cr, 0x5A3A22);  // door
        cairo_rectangle(cr, x + w / 2 - 10, kHorizon + 8, 20, 32);
        cairo_fill(cr);
        x += w;
        // A linear congruential step in unsigned arithmetic, which wraps modulo 2^32 by the
        // language's rules; it gives the next house its sizes and wall colour.
        n = n * 1103515245u + 12345u;
    }
}

void compass(cairo_t* cr) {
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 44);
    for (int q = 0; q < 4; ++q) {
        // compass_column gives 360 for N, then 1080, 1800 and 2520 for E, S and W, a quarter of
        // the width apart.
        double cx = compass_column(q), cy = kCompassRow;
        wrapped(cr, [&] {
            // cairo_arc draws a line from any current point, and cairo_show_text leaves one at the
            // end of the letter. Clearing the path first keeps a disc from gaining a line from the
            // previous badge.
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, kCompassRadius, 0, 2 * M_PI);
            rgb(cr, kCompassColours[q]);
            cairo_fill_preserve(cr);
            rgb(cr, 0xFFFFFF);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            char text[2] = {kCompassLetters[q], 0};
            cairo_text_extents_t e;
            cairo_text_extents(cr, text, &e);
            // Centres the letter's ink box on the disc: the bearings lead from the glyph origin to
            // its ink, so the origin goes at cx - width/2 - x_bearing.
            cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
            cairo_show_text(cr, text);
            cairo_new_path(cr);
        });
    }
}

void draw_piazza(cairo_t* cr) {
    sky(cr, 0x2E6DB4, 0xCFE6F5);
    clouds(cr, 7);
    hills(cr, kHorizon - 10, 120, 3, 7, 0.4, 0x7C9A6A);
    ground(cr, 0xB89A78, 0xD8C3A5);
    // Paving: lines running to the viewer.
    rgb(cr, 0x9C7F5E, 0.5);
    cairo_set_line_width(cr, 2);
    for (int x = 0; x < kPanoramaWidth; x += 60) {
        cairo_move_to(cr, x, kHorizon + 40);
        cairo_line_to(cr, x, kH);
        cairo_stroke(cr);
    }
    // The cross lines spread towards the viewer. From row 510 the step is (y - 450) * 0.35 + 10,
    // giving 541, then about 583.
    for (double y = kHorizon + 60; y < kH; y += (y - kHorizon) * 0.35 + 10) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, kW, y);
        cairo_stroke(cr);
    }
    // The three rows of houses leave gaps for the church at 800..1020 and the tower at 2110..2210.
    houses(cr, 420, 760, 3);
    houses(cr, 1060, 2080, 11);
    houses(cr, 2230, 2780, 5);

    const auto& spots = piazza_hot_spots();
    // The church: a front with a rose window and a dome behind.
    {
        // Drawn from the hot spot's own rectangle, so a click on the church lands in its hot spot.
        // For (800, 200, 220, 290), the gable peaks at (910, 270) and the foot is at 490.
        const auto& c = spots[0];
        rgb(cr, 0xB8753A);
        // With cairo's y pointing down, angles π to 2π pass over the top, so this is the upper
        // half of the dome, behind the front drawn next.
        cairo_arc(cr, c.x + c.width / 2.0, c.y + 120, 90, M_PI, 2 * M_PI);
        cairo_fill(cr);
        rgb(cr, 0xF3E9D8);
        cairo_move_to(cr, c.x, c.y + c.height);
        cairo_line_to(cr, c.x, c.y + 150);
        cairo_line_to(cr, c.x + c.width / 2.0, c.y + 70);
        cairo_line_to(cr, c.x + c.width, c.y + 150);
        cairo_line_to(cr, c.x + c.width, c.y + c.height);
        cairo_close_path(cr);
        cairo_fill(cr);
        rgb(cr, 0x6A8CC0);
        cairo_arc(cr, c.x + c.width / 2.0, c.y + 135, 24, 0, 2 * M_PI);
        cairo_fill(cr);
        rgb(cr, 0x4A2E1E);
        cairo_rectangle(cr, c.x + c.width / 2.0 - 28, c.y + c.height - 110, 56, 110);
        cairo_fill(cr);
        rgb(cr, 0xF3E9D8);
        cairo_move_to(cr, c.x + c.width / 2.0, c.y + 10);
        cairo_line_to(cr, c.x + c.width / 2.0, c.y + 70);
        cairo_move_to(cr, c.x + c.width / 2.0 - 14, c.y + 26);
        cairo_line_to(cr, c.x + c.width / 2.0 + 14, c.y + 26);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
    // The tower: tall, with a clock and battlements.
    {
        const auto& t = spots[1];
        rgb(cr, 0x9E5B34);
        cairo_rectangle(cr, t.x + 10, t.y + 20, t.width - 20, t.height - 20);
        cairo_fill(cr);
        for (int b = 0; b < 4; ++b) {
            // For the 100-pixel tower, there are four merlons 11 pixels wide, one every 22 pixels
            // from x + 6.
            cairo_rectangle(cr, t.x + 6 + b * (t.width - 12) / 4.0, t.y, (t.width - 12) / 8.0, 24);
            cairo_fill(cr);
        }
        rgb(cr, 0xFFFFF0);
        cairo_arc(cr, t.x + t.width / 2.0, t.y + 90, 26, 0, 2 * M_PI);
        cairo_fill(cr);
        rgb(cr, 0x222222);
        cairo_set_line_width(cr, 4);
        cairo_move_to(cr, t.x + t.width / 2.0, t.y + 90);
        cairo_line_to(cr, t.x + t.width / 2.0, t.y + 72);
        cairo_move_to(cr, t.x + t.width / 2.0, t.y + 90);
        cairo_line_to(cr, t.x + t.width / 2.0 + 14, t.y + 96);
        cairo_stroke(cr);
        windows(cr, t.x + 20, t.y + 140, t.width - 40, t.height - 180, 40, 70, 0x3A2A1A);
    }
    // The fountain, in front of the viewer across the picture's edge.
    {
        const auto& f = spots[2];
        // The fountain's rectangle runs past the 2880 width, so it is drawn wrapped and its right
        // part appears at the left edge.
        wrapped(cr, [&] {
            double cx = f.x + f.width / 2.0;
            rgb(cr, 0xCFC8BC);
            cairo_rectangle(cr, f.x, f.y + f.height - 60, f.width, 60);
            cairo_fill(cr);
            rgb(cr, 0x5FA8D8);
            cairo_rectangle(cr, f.x + 8, f.y + f.height - 56, f.width - 16, 14);
            cairo_fill(cr);
            rgb(cr, 0xCFC8BC);
            cairo_rectangle(cr, cx - 10, f.y + 50, 20, f.height - 110);
            cairo_fill(cr);
            rgb(cr, 0x9FD4F2, 0.8);
            cairo_arc(cr, cx, f.y + 50, 40, M_PI, 2 * M_PI);
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
        });
    }
    // Drawn last, so the badges stay on top of the houses and the landmarks.
    compass(cr);
}

void draw_colline(cairo_t* cr) {
    sky(cr, 0x3B4E8C, 0xF6C27A);
    // The low sun in the west.
    double sun_x = compass_column(3) - 160;
    cairo_arc(cr, sun_x, kHorizon - 60, 46, 0, 2 * M_PI);
    rgb(cr, 0xFFE7A0);
    cairo_fill(cr);
    clouds(cr, 23);
    hills(cr, kHorizon + 5, 170, 2, 5, 1.3, 0x6F7FA0);
    hills(cr, kHorizon + 20, 110, 4, 9, 2.1, 0x5E8A4E);
    ground(cr, 0x4E7A34, 0x7FA558);
    // Fields: stripes of crops towards the viewer.
    for (int i = 0; i < 12; ++i) {
        // One stripe every 240 pixels, each a trapezoid widening from row horizon + 30 down to the
        // bottom; at 0.55 opacity, the ground gradient shows through.
        double x = i * kW / 12;
        rgb(cr, i % 2 ? 0xC9B458 : 0x86A846, 0.55);
        cairo_move_to(cr, x + 40, kHorizon + 30);
        cairo_line_to(cr, x + 200, kHorizon + 30);
        cairo_line_to(cr, x + 230, kH);
        cairo_line_to(cr, x + 10, kH);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // Cypresses along a road.
    for (int i = 0; i < 16; ++i) {
        double x = 1500 + i * 48, h = 90 + (i % 3) * 14;
        // The path is built under a quarter-width scale, and the matrix is restored before
        // filling, so the path keeps its squeezed shape. Each cypress is an ellipse with radii h/8
        // across and h/2 down.
        cairo_save(cr);
        cairo_translate(cr, x, kHorizon + 30 - h / 2);
        cairo_scale(cr, 0.25, 1.0);
        cairo_arc(cr, 0, 0, h / 2, 0, 2 * M_PI);
        cairo_restore(cr);
        rgb(cr, 0x2F4A2A);
        cairo_fill(cr);
    }
    // A farmhouse.
    rgb(cr, 0xE2C08E);
    cairo_rectangle(cr, 700, kHorizon - 40, 180, 90);
    cairo_fill(cr);
    rgb(cr, 0xA8482C);
    cairo_move_to(cr, 690, kHorizon - 40);
    cairo_line_to(cr, 790, kHorizon - 90);
    cairo_line_to(cr, 890, kHorizon - 40);
    cairo_close_path(cr);
    cairo_fill(cr);
    windows(cr, 700, kHorizon - 40, 180, 80, 40, 40, 0x4A3A2A);
    compass(cr);
}

bool write_scene(const std::string& video, const char* stem, void (*draw)(cairo_t*),
                 const std::vector<DemoPanoramaHotSpot>& spots, std::string& error) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPanoramaWidth, kPanoramaHeight);
    cairo_t* cr = cairo_create(s);
    draw(cr);
    // The context is destroyed before saving, and the surface is freed whether or not the JPEG was
    // written. If the save fails, no manifest is written for that scene.
    cairo_destroy(cr);
    bool ok = save_jpg(s, video + "/" + stem + ".jpg", error);
    cairo_surface_destroy(s);
    if (!ok) return false;

    std::ostringstream pan;
    // Plain text: a header, a comment, the picture's file name, the pan-0 column 360, the horizon
    // row 450 and a view line. One hotspot line per spot follows, giving id, x, y, width, height
    // and target, such as "hotspot 1 800 200 220 290 101".
    pan << "PAN 1\n"
        << "# " << stem << ": a 360-degree view, made by make-demo-title\n"
        << "picture " << stem << ".jpg\n"
        << "pan0 " << kPanoramaNorthColumn << "\n"
        << "horizon " << kPanoramaHorizon << "\n"
        << "view 0 0 70\n";
    for (const auto& h : spots)
        pan << "hotspot " << h.id << ' ' << h.x << ' ' << h.y << ' ' << h.width << ' ' << h.height << ' ' << h.target
            << "\n";
    return write_bytes(video + "/" + stem + ".pan", pan.str(), error);
}

}  // namespace

const std::vector<DemoPanoramaHotSpot>& piazza_hot_spots() {
    // The field order follows DemoPanoramaHotSpot: id, target, x, y, width, height. draw_piazza
    // reads these by index (0 church, 1 tower, 2 fountain), so reordering them moves the drawings.
    static const std::vector<DemoPanoramaHotSpot> spots = {
        {1, kPiazzaChurchTarget, 800, 200, 220, 290},
        {2, kPiazzaTowerTarget, 2110, 120, 100, 370},
        {3, kPiazzaFountainTarget, 2820, 440, 120, 200},  // crosses the right edge
    };
    return spots;
}

bool write_demo_panoramas(const std::string& media, std::string& error) {
    const std::string video = media + "/video";
    // && stops at the first failure, and `error` keeps that failure's message. The colline scene,
    // with no hot spots, is written only after the piazza succeeds.
    return write_scene(video, kPanoramaPiazza, draw_piazza, piazza_hot_spots(), error) &&
           write_scene(video, kPanoramaColline, draw_colline, {}, error);
}

}  // namespace demo
