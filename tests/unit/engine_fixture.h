#pragma once
// A guide on a headless runtime with a hand-filled screen table and fake
// screen kinds that record their open, build and close calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/wired_guide.h"
#include "engine/background.h"
#include "engine/screen_kinds.h"
#include "harness/kind_routines.h"
#include "harness/recording_desktop.h"
#include "unit/controls_fixture.h"

namespace engine_test {

class EngineFixture : public ::testing::Test {
protected:
    harness::RecordingDesktop desktop;
    platform::Runtime rt{{.headless = true, .desktop = &desktop}};
    WiredGuide g{rt};
    std::filesystem::path dir;
    std::vector<std::string> calls;
    // Background of each fake kind; a kind without one gets "<kind>.png" in dir.
    std::map<std::string, std::string> backgrounds;

    explicit EngineFixture(const std::string& name = "engine") : dir(controls_test::scratch_dir(name)) {
        g.main.Width = 640 * platform::kTwipsPerPixel;
        g.main.Height = 480 * platform::kTwipsPerPixel;
        g.main.Show();
        g.media_root = dir.string() + "/";
        // Only the fake routines of each test; the rest of each kind's record stays.
        for (auto& [name, record] : g.screen_kinds) record.open = record.build = record.close = nullptr;
    }
    ~EngineFixture() override { std::filesystem::remove_all(dir); }

    // A one-colour picture file in dir (0xRRGGBB); returns its path.
    std::string picture(const std::string& name, uint32_t colour = 0x336699, int w = 64, int h = 48) {
        cairo_surface_t* s = controls_test::quadrants(w, h, colour, colour, colour, colour);
        std::string path = controls_test::write_png(dir / name, s);
        cairo_surface_destroy(s);
        return path;
    }

    std::string background_of(const std::string& kind) {
        auto it = backgrounds.find(kind);
        if (it != backgrounds.end()) return it->second;
        return backgrounds[kind] = picture(kind + ".png");
    }

    // A kind that opens as the open routines do (input off, close, kind, background)
    // and builds by recording the code and turning input on.
    void fake_kind(const std::string& kind, bool with_close = true) {
        harness::KindRoutines r;
        r.open = [this, kind](Guide& gg) {
            calls.push_back("open:" + kind);
            gg.input_ready = 0;
            close_current_screen(gg);
            gg.screen_kind = kind;
            std::string path = background_of(kind);
            show_background(gg, path, transition::stripes);
        };
        r.build = [this, kind](Guide& gg) {
            calls.push_back("build:" + kind + ":" + std::to_string(gg.current_code));
            gg.input_ready = 1;
        };
        if (with_close) r.close = [this, kind](Guide&) { calls.push_back("close:" + kind); };
        harness::replace_routines(g, kind, std::move(r));
    }

    // A kind whose open routine only records what it saw (no background).
    void recording_kind(const std::string& kind) {
        harness::replace_routines(g, kind,
                                  {[this, kind](Guide& gg) {
                                       calls.push_back("open:" + kind);
                                       gg.screen_kind = kind;
                                   },
                                   {},
                                   {}});
    }

    void row(int index, int32_t code, const std::string& tipo, const std::string& prefisso = "p") {
        ScreenRow& r = g.screen_table[index];
        r.codice = code;
        r.tipo = tipo;
        r.prefisso = prefisso;
    }

    // Lets transitions finish and their notifications run.
    void settle(double seconds = 5) { rt.loop().wait_seconds(seconds); }

    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

}  // namespace engine_test
