// Screen changes and start-up on the demo title, headless with the virtual
// clock: the figures are the engine's own work (loading, painting, queries),
// not the waits, which the virtual clock makes instant.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/wired_guide.h"
#include "demo_title_dir.h"
#include "engine/background.h"
#include "engine/screen_kinds.h"
#include "startup/startup.h"

namespace fs = std::filesystem;

namespace {

const std::string& title_dir() {
    static const std::string dir = bench_title::make_demo_title("guida-bench");
    return dir;
}

// From the start-up form's load to the main menu built.
void BM_StartupToMainMenu(benchmark::State& state) {
    fs::current_path(title_dir());
    for (auto _ : state) {
        platform::Runtime rt({.headless = true});
        WiredGuide g(rt);
        check256_form::Form_Load(g);
        // The opening shows are clicked away as a user does (the clip's decoder
        // runs on its own thread, which the virtual clock does not wait for).
        for (int i = 0; i < 300 && !(g.input_ready == 1 && g.screen_kind == "mainmenu"); ++i) {
            rt.loop().post([&rt] { rt.click(5, 5); });
            rt.loop().wait_seconds(0.1);
        }
        rt.render();  // the first frame
        if (g.screen_kind != "mainmenu") {
            state.SkipWithError(("the main menu was not reached: " + g.screen_kind).c_str());
            break;
        }
    }
}
BENCHMARK(BM_StartupToMainMenu)->Unit(benchmark::kMillisecond);

// From an open routine to its build, between two screens with different
// backgrounds and no transition.
void BM_ScreenChangeWithoutTransition(benchmark::State& state) {
    fs::current_path(title_dir());
    platform::Runtime rt({.headless = true});
    WiredGuide g(rt);
    check256_form::Form_Load(g);
    double limit = rt.loop().now() + 5;
    rt.loop().run_until([&] { return g.input_ready == 1 || rt.loop().now() > limit; });
    const std::string pictures[2] = {g.media_root + "sfondi\\firenze_sfd.bmp", g.media_root + "sfondi\\roma_sfd.bmp"};
    int which = 0;
    // A kind that the build dispatcher knows, standing for any screen.
    register_screen_kind(g, "menu",
                         {[&](Guide& gg) {
                              gg.input_ready = 0;
                              close_current_screen(gg);
                              gg.screen_kind = "menu";
                              show_background(gg, pictures[which], transition::none);
                          },
                          [](Guide& gg) { gg.input_ready = 1; }, nullptr});
    for (auto _ : state) {
        which = 1 - which;
        open_kind(g, "menu");
        double limit = rt.loop().now() + 5;
        rt.loop().run_until([&] { return g.input_ready == 1 || rt.loop().now() > limit; });
        if (g.input_ready != 1) state.SkipWithError("the screen was not built");
    }
}
BENCHMARK(BM_ScreenChangeWithoutTransition)->Unit(benchmark::kMillisecond);

}  // namespace
