#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "app/wired_guide.h"
#include "platform/runtime.h"
#include "startup/startup.h"

namespace {
volatile std::sig_atomic_t g_frame_wanted = 0;
void on_usr1(int) { g_frame_wanted = 1; }

// With GUIDA_SCREENSHOT set, SIGUSR1 writes the current frame to that PNG file.
void watch_for_frame_requests(platform::Runtime& rt) {
    const char* path = std::getenv("GUIDA_SCREENSHOT");
    if (!path || !*path) return;
    std::signal(SIGUSR1, on_usr1);
    struct Tick {
        static void run(platform::Runtime& rt, std::string p) {
            if (g_frame_wanted) {
                g_frame_wanted = 0;
                rt.save_screenshot(p);
            }
            rt.loop().schedule_in(0.25, [&rt, p] { run(rt, p); });
        }
    };
    Tick::run(rt, path);
}
}  // namespace

int main() {
    try {
        platform::Runtime rt;
        WiredGuide g(rt);
        watch_for_frame_requests(rt);
        check256_form::Form_Load(g);
        rt.loop().run_until([] { return false; });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "guida: %s\n", e.what());
        return 1;
    }
    return 0;
}
