// Painting only what changed, on the demo title's main menu, headless with the
// frame painted at every turn of the loop as a window would present it (the
// upload to the window is not counted). Each motion is one turn of the loop,
// as one input event is.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/wired_guide.h"
#include "demo_title_dir.h"
#include "platform/image_box.h"
#include "platform/runtime_scaler.h"
#include "startup/startup.h"

namespace fs = std::filesystem;

namespace {

const std::string& title_dir() {
    static const std::string dir = bench_title::make_demo_title("guida-paint-bench");
    return dir;
}

// The guide on its main menu, painting each turn.
struct MainMenu {
    std::unique_ptr<platform::Runtime> rt;
    std::unique_ptr<WiredGuide> g;
    MainMenu() {
        fs::current_path(title_dir());
        platform::RuntimeOptions o;
        o.headless = true;
        o.paint_frames = true;
        rt = std::make_unique<platform::Runtime>(o);
        g = std::make_unique<WiredGuide>(*rt);
        check256_form::Form_Load(*g);
        // Past the opening shows, as a click on the window does.
        for (int i = 0; i < 200 && !(g->input_ready == 1 && g->screen_kind == "mainmenu"); ++i) {
            rt->loop().post([this] { rt->click(5, 5); });
            rt->loop().wait_seconds(0.1);
        }
        rt->loop().wait_seconds(2);
    }
    void move(double x, double y) {
        rt->loop().post([this, x, y] { rt->pointer_move(x, y); });
        rt->loop().do_events();
    }
    // A point where a motion lights a roll-over, and one where nothing changes.
    bool find_points(double& lit_x, double& lit_y, double& calm_x, double& calm_y) {
        bool lit = false, calm = false;
        for (int y = 20; y < 470 && !(lit && calm); y += 10)
            for (int x = 20; x < 630 && !(lit && calm); x += 10) {
                move(x, y);
                rt->loop().wait_seconds(0.05);
                int64_t before = rt->frames_presented();
                move(x + 1, y);
                if (rt->frames_presented() != before) continue;
                // Lights: going from here to a calm point changes the frame.
                if (!calm) {
                    calm = true, calm_x = x, calm_y = y;
                    continue;
                }
                move(calm_x, calm_y);
                rt->loop().wait_seconds(0.05);
                before = rt->frames_presented();
                move(x, y);
                if (rt->frames_presented() != before && !lit) lit = true, lit_x = x, lit_y = y;
            }
        return lit && calm;
    }
};

MainMenu& menu() {
    static MainMenu m;
    return m;
}

// A motion over the main menu where nothing on screen changes.
void BM_PointerMotionNothingChanges(benchmark::State& state) {
    MainMenu& m = menu();
    double lx = 0, ly = 0, cx = 0, cy = 0;
    if (!m.find_points(lx, ly, cx, cy)) return state.SkipWithError("no calm point on the main menu");
    int64_t frames = m.rt->frames_presented();
    int i = 0;
    for (auto _ : state) m.move(cx + (i++ & 1), cy);
    state.counters["frames"] = double(m.rt->frames_presented() - frames);
}
BENCHMARK(BM_PointerMotionNothingChanges)->Unit(benchmark::kMicrosecond);

// A motion onto a menu item and off it: each lights or puts out a roll-over.
void BM_PointerMotionLightsRollOver(benchmark::State& state) {
    MainMenu& m = menu();
    double lx = 0, ly = 0, cx = 0, cy = 0;
    if (!m.find_points(lx, ly, cx, cy)) return state.SkipWithError("no roll-over found on the main menu");
    int64_t frames = m.rt->frames_presented();
    int i = 0;
    for (auto _ : state) {
        if (i++ & 1)
            m.move(cx, cy);
        else
            m.move(lx, ly);
    }
    state.counters["frames"] = double(m.rt->frames_presented() - frames);
    state.counters["area_px"] = double(m.rt->last_frame_area().w) * m.rt->last_frame_area().h;
}
BENCHMARK(BM_PointerMotionLightsRollOver)->Unit(benchmark::kMicrosecond);

// The whole frame painted afresh, as every motion did before: the reference.
void BM_WholeFramePainted(benchmark::State& state) {
    MainMenu& m = menu();
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 480);
    for (auto _ : state) m.rt->render_full(out);
    cairo_surface_destroy(out);
}
BENCHMARK(BM_WholeFramePainted)->Unit(benchmark::kMicrosecond);

// One frame of a card's picture coming in (a 0.5 s dissolve over a 640 x 480
// background, the card's picture 400 x 300): the marked area painted.
void BM_CardTransitionFrame(benchmark::State& state) {
    platform::RuntimeOptions o;
    o.headless = true;
    o.paint_frames = true;
    platform::Runtime rt(o);
    platform::Form form("main");
    form.attach(rt);
    form.Width = 640 * platform::kTwipsPerPixel, form.Height = 480 * platform::kTwipsPerPixel;
    form.Show();
    platform::ImageBox back("back"), card("card");
    form.add_child(&back);
    form.add_child(&card);
    back.set_Picture(platform::load_picture(title_dir() + "/media/sfondi/altri_sfd.bmp"));
    if (!back.picture()) back.set_Picture(platform::make_picture(640, 480));
    back.Visible = true;
    card.Move(120 * platform::kTwipsPerPixel, 90 * platform::kTwipsPerPixel);
    card.Visible = true;
    card.TransitionArmed = true;
    card.TransitionDelay = 5;
    card.TransitionEffect = std::int32_t(state.range(0));
    platform::Picture pics[2] = {platform::make_picture(400, 300), platform::make_picture(400, 300)};
    for (auto& p : pics) {
        cairo_t* cr = cairo_create(p->surface);
        cairo_set_source_rgb(cr, &p == &pics[0] ? 0.8 : 0.2, 0.5, 0.3);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    int which = 0;
    card.set_Picture(pics[which]);
    double step = 1.0 / 60;
    for (auto _ : state) {
        if (!card.transition_running()) {
            state.PauseTiming();
            which = 1 - which;
            card.set_Picture(pics[which]);
            state.ResumeTiming();
        }
        rt.loop().wait_seconds(step);
    }
    state.counters["area_px"] = double(rt.last_frame_area().w) * rt.last_frame_area().h;
}
BENCHMARK(BM_CardTransitionFrame)->Arg(7)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- The frame scaled to the window ----

// The whole 640 x 480 frame scaled to a full screen's place for it (Arg: the
// display's height at 4:3 in the width; 1080: 1440 x 1080 inside 1920 x 1080).
void BM_ScaleWholeFrame(benchmark::State& state) {
    const int dh = int(state.range(0)), dw = dh * 4 / 3;
    std::vector<uint32_t> src(640 * 480), dst(size_t(dw) * size_t(dh));
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint32_t(i * 2654435761u);
    platform::FrameScaler s;
    s.set_sizes(640, 480, dw, dh);
    for (auto _ : state) {
        s.scale(reinterpret_cast<const unsigned char*>(src.data()), 640 * 4,
                reinterpret_cast<unsigned char*>(dst.data()), dw * 4, 0, 0, dw, dh);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_ScaleWholeFrame)->Arg(768)->Arg(1080)->Unit(benchmark::kMicrosecond);

// The reference: each output pixel blended from its four source pixels in
// plain C++ (as the window's buffer was written before).
void BM_ScaleWholeFramePerPixelReference(benchmark::State& state) {
    const int dh = int(state.range(0)), dw = dh * 4 / 3;
    std::vector<uint32_t> src(640 * 480), dst(size_t(dw) * size_t(dh));
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint32_t(i * 2654435761u);
    auto table = [](int n, int m, std::vector<int>& at, std::vector<uint32_t>& w) {
        at.resize(size_t(m)), w.resize(size_t(m));
        for (int i = 0; i < m; ++i) {
            double u = std::max(0.0, (i + 0.5) * n / double(m) - 0.5);
            int a = std::min(int(u), n - 1);
            at[size_t(i)] = a;
            w[size_t(i)] = a + 1 < n ? uint32_t(std::min(255L, std::lround((u - a) * 256))) : 0;
        }
    };
    auto blend = [](uint32_t a, uint32_t b, uint32_t w) {
        const uint32_t v = 256 - w;
        return ((((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu) |
               ((((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8) & 0x00FF00u);
    };
    std::vector<int> cx, ry;
    std::vector<uint32_t> cw, rw;
    table(640, dw, cx, cw);
    table(480, dh, ry, rw);
    for (auto _ : state) {
        for (int y = 0; y < dh; ++y) {
            const uint32_t* r0 = &src[size_t(ry[size_t(y)]) * 640];
            const uint32_t wy = rw[size_t(y)];
            const uint32_t* r1 = wy ? r0 + 640 : r0;
            uint32_t* out = &dst[size_t(y) * size_t(dw)];
            for (int x = 0; x < dw; ++x) {
                const int sx = cx[size_t(x)];
                const uint32_t wx = cw[size_t(x)];
                uint32_t top = wx ? blend(r0[sx], r0[sx + 1], wx) : r0[sx];
                if (wy) top = blend(top, wx ? blend(r1[sx], r1[sx + 1], wx) : r1[sx], wy);
                out[x] = top | 0xFF000000u;
            }
        }
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_ScaleWholeFramePerPixelReference)->Arg(768)->Arg(1080)->Unit(benchmark::kMicrosecond);
