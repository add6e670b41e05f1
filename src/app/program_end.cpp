/*
 * Every outside close goes through end_process_at_once, whose std::_Exit skips destructors and
 * at-exit handlers.
 */
#include "app/program_end.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/display_loss.h"
#include "platform/printer.h"

void end_process_at_once(int status) {
    platform::remove_unfinished_print_files();
    // std::_Exit does not flush stdio buffers, so pending output is written here first.
    std::fflush(nullptr);
    std::_Exit(status);
}

std::vector<int> end_request_signals() { return {SIGTERM, SIGINT, SIGHUP, SIGQUIT}; }

void end_at_once_when_closed(platform::Runtime& rt, platform::SignalWatch& end_requests) {
    rt.on_window_closed = [] { end_process_at_once(); };
    end_requests.start(rt.loop(), rt.on_window_closed, 0.5, [] { end_process_at_once(); });
    platform::on_display_lost([] { end_process_at_once(1); });
}
