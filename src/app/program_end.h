#pragma once
// How the program ends when it is closed from outside (the window manager, a
// termination signal, the display gone): at once, wherever the guide is (a
// show, a wait in a handler, a print being written). It holds nothing that
// needs saving, and the end of the process stops its threads and gives back
// the display and the sound device; the files of an unfinished print are
// removed first.
#include <vector>

#include "platform/runtime.h"
#include "platform/signal_watch.h"

// Removes the files of unfinished prints, flushes the output and ends the
// process with `status`. Safe from any thread.
[[noreturn]] void end_process_at_once(int status = 0);

// The signals that end the program: SIGTERM, SIGINT, SIGHUP (its terminal
// closed) and SIGQUIT. The program's watch of them is made of these.
std::vector<int> end_request_signals();

// A closed window ends the program at once; so do the end requests (the
// watch's signals), at the loop's next pass, or from the watching thread when
// the loop is held up for half a second (a long call, a blocked read). A lost
// connection to the display ends it at once with status 1.
void end_at_once_when_closed(platform::Runtime& rt, platform::SignalWatch& end_requests);
