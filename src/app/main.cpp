#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "app/program_end.h"
#include "app/wired_guide.h"
#include "platform/runtime.h"
#include "platform/signal_watch.h"
#include "platform/video_decoder_api.h"
#include "startup/startup.h"

int main() {
    try {
        // Before any thread starts: the signals then reach only their watchers.
        platform::SignalWatch frame_requests(SIGUSR1);
        platform::SignalWatch end_requests(end_request_signals());
        platform::Runtime rt;
        auto g = std::make_unique<WiredGuide>(rt);
        // With GUIDA_SCREENSHOT set, SIGUSR1 writes the current frame to that PNG file.
        if (const char* path = std::getenv("GUIDA_SCREENSHOT"); path && *path)
            frame_requests.start(rt.loop(), [&rt, p = std::string(path)] { rt.save_screenshot(p); });
        end_at_once_when_closed(rt, end_requests);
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
        // The process ends here: the display server removes the window at once.
        end_process_at_once();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "guida: %s\n", e.what());
        return 1;
    }
}
