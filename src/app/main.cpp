#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "app/wired_guide.h"
#include "platform/runtime.h"
#include "platform/signal_watch.h"
#include "platform/video_decoder_api.h"
#include "startup/startup.h"

int main() {
    try {
        // Before any thread starts: the signals then reach only their watchers.
        platform::SignalWatch frame_requests(SIGUSR1);
        platform::SignalWatch end_requests({SIGTERM, SIGINT});
        platform::Runtime rt;
        auto g = std::make_unique<WiredGuide>(rt);
        // With GUIDA_SCREENSHOT set, SIGUSR1 writes the current frame to that PNG file.
        if (const char* path = std::getenv("GUIDA_SCREENSHOT"); path && *path)
            frame_requests.start(rt.loop(), [&rt, p = std::string(path)] { rt.save_screenshot(p); });
        // Closed from outside (the window manager, a signal): the program ends
        // at once, wherever the guide is (a show, a wait in a handler); it
        // holds nothing that needs saving, and the end of the process stops
        // its threads and gives back the display and the sound device.
        rt.on_window_closed = [] {
            std::fflush(nullptr);
            std::_Exit(0);
        };
        // SIGTERM and SIGINT end it the same way, at the loop's next pass; a
        // loop held up for half a second (a long call, a blocked read) is not
        // waited for.
        end_requests.start(rt.loop(), rt.on_window_closed, 0.5, [] { std::_Exit(0); });
        check256_form::Form_Load(*g);
        // The start-up has run (its video module held loaded meanwhile).
        platform::end_video_decoder_preload(rt.loop());
        rt.loop().run_until([] { return false; });
        // In order: the signal thread, the guide (its sounds and players stop),
        // then the sound device and its thread.
        frame_requests.stop();
        end_requests.stop();
        g.reset();
        rt.shut_down_for_exit();
        std::fflush(nullptr);
        // The process ends here: the display server removes the window at once.
        std::_Exit(0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "guida: %s\n", e.what());
        return 1;
    }
}
