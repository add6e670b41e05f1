// The menu kinds on the demo title, headless: one pointer move through the
// hover engine on each kind (the engine's work for a move, alternating
// between two items so every move changes the lit item), and a frame of the
// icon fly-in and of the zoom-roll scroll drawn at the stage's size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/wired_guide.h"
#include "demo_menu_kinds.h"
#include "demo_title_dir.h"
#include "engine/screen_opener.h"
#include "menus/hover.h"
#include "menus/hover_kinds.h"
#include "menus/map.h"
#include "startup/startup.h"

namespace fs = std::filesystem;

namespace {

const std::string& kinds_title_dir() {
    static const std::string dir = bench_title::make_demo_title("guida-bench-kinds");
    return dir;
}

struct Engine {
    platform::Runtime rt;
    WiredGuide g;
    Engine() : rt(options()), g(rt) {
        check256_form::Form_Load(g);
        settle();
    }
    static platform::RuntimeOptions options() {
        fs::current_path(kinds_title_dir());
        platform::RuntimeOptions o;
        o.headless = true;
        return o;
    }
    void settle() {
        const double limit = rt.loop().now() + 5;
        rt.loop().run_until([&] { return (g.input_ready == 1 && g.build_pending == 0) || rt.loop().now() > limit; });
        rt.loop().wait_seconds(1.0);
    }
    bool open(int32_t code) {
        if (!jump_to_code(g, code)) return false;
        settle();
        return g.current_code == code && g.input_ready == 1;
    }
    // A move of the pointer to a stage point, straight into the window's hover.
    void move(int x, int y) {
        main_form::Form_MouseMove(g, 0, 0, float(g.stage_left + x * g.twips_per_pixel_x),
                                  float(g.stage_top + y * g.twips_per_pixel_y));
    }
};

void hover_between(benchmark::State& state, int32_t code, demo::DemoPoint a, demo::DemoPoint b,
                   bool on_background = false) {
    Engine e;
    if (!e.open(code)) {
        state.SkipWithError("the screen did not open");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        const demo::DemoPoint p = (flip = !flip) ? a : b;
        if (on_background)
            main_form::sfondo_MouseMove(e.g, 0, 0, float(p.x * e.g.twips_per_pixel_x),
                                        float(p.y * e.g.twips_per_pixel_y));
        else
            e.move(p.x, p.y);
    }
}

const demo::DemoMenuKindPlaces& places() { return demo::demo_menu_kind_places(); }

void BM_HoverMenunoroll(benchmark::State& s) {
    hover_between(s, 910, places().noroll_items[0], places().noroll_items[1]);
}
void BM_HoverMenunorollDidagabbia(benchmark::State& s) {
    hover_between(s, 912, places().gabbia_icons[0], places().gabbia_icons[2]);
}
void BM_HoverMenunorollMenuroll(benchmark::State& s) {
    hover_between(s, 920, places().menuroll_own[0], demo::DemoPoint{480, 148});
}
void BM_HoverMenudoppioTesto(benchmark::State& s) {
    hover_between(s, 960, places().menuroll_own[0], places().menuroll_own[1]);
}
void BM_HoverMenuIcone(benchmark::State& s) { hover_between(s, 930, places().icons[0], places().icons[3]); }
void BM_HoverIconMap(benchmark::State& s) {
    hover_between(s, 940, places().icon_map_regions[0], places().icon_map_icons[1], true);
}
void BM_HoverZoomroll(benchmark::State& state) {
    Engine e;
    if (!e.open(910) || !e.open(950)) {
        state.SkipWithError("the screen did not open");
        return;
    }
    const demo::DemoPoint a = places().zoom_items[0], b = places().zoom_items[1];
    bool flip = false;
    for (auto _ : state) {
        const demo::DemoPoint p = (flip = !flip) ? a : b;
        main_form::zoom_MouseMove(e.g, 0, 0, float(p.x * e.g.twips_per_pixel_x), float(p.y * e.g.twips_per_pixel_y));
    }
}
BENCHMARK(BM_HoverMenunoroll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverMenunorollDidagabbia)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverMenunorollMenuroll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverMenudoppioTesto)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverMenuIcone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverIconMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverZoomroll)->Unit(benchmark::kMicrosecond);

// One frame of the zoom-roll scroll: the wide picture moved by a step and the stage drawn.
void BM_ZoomrollScrollFrame(benchmark::State& state) {
    Engine e;
    if (!e.open(910) || !e.open(950)) {
        state.SkipWithError("the screen did not open");
        return;
    }
    platform::ImageBox& zoom = e.g.main.zoom;
    const int32_t step = 15 * e.g.twips_per_pixel_y, far = -(zoom.PictureWidth() - 640) * e.g.twips_per_pixel_x;
    for (auto _ : state) {
        zoom.Left = zoom.Left - step < far ? 0 : zoom.Left - step;
        e.rt.invalidate();
        e.rt.render();
    }
}
BENCHMARK(BM_ZoomrollScrollFrame)->Unit(benchmark::kMicrosecond);

// One frame of the icon fly-in: the flying icon moved by its steps and the stage drawn.
void BM_IconFlyInFrame(benchmark::State& state) {
    Engine e;
    if (!e.open(930)) {
        state.SkipWithError("the screen did not open");
        return;
    }
    platform::ImageBox& icon = e.g.main.icona[0];
    icon.set_FileName(e.g.media_root + "ico_menu\\sapori\\icona1.bmp");
    icon.Top = e.g.stage_top + 200 * 15;
    icon.Visible = true;
    for (auto _ : state) {
        icon.Left = icon.Left > e.g.stage_left + 500 * 15 ? e.g.stage_left + 75 * 15 : icon.Left + 12 * 15;
        e.rt.invalidate();
        e.rt.render();
    }
}
BENCHMARK(BM_IconFlyInFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
