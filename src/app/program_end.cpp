#include "app/program_end.h"

#include <cstdio>
#include <cstdlib>

#include "platform/printer.h"

void end_process_at_once() {
    platform::remove_unfinished_print_files();
    std::fflush(nullptr);
    std::_Exit(0);
}

void end_at_once_when_closed(platform::Runtime& rt, platform::SignalWatch& end_requests) {
    rt.on_window_closed = [] { end_process_at_once(); };
    end_requests.start(rt.loop(), rt.on_window_closed, 0.5, [] { end_process_at_once(); });
}
