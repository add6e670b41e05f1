#pragma once
#include <spawn.h>

namespace platform {

// What a program started by the guide (the clipboard's helper, the browser)
// begins with: no signal blocked, and the signals that end or tell a program
// (SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD, SIGUSR1, SIGUSR2,
// SIGALRM) at their default action. The guide blocks the signals that end it
// so that one thread waits for them, and a child would inherit that mask: a
// browser started from the guide would then ignore SIGTERM, SIGINT and SIGHUP.
class ChildSignals {
public:
    ChildSignals();
    ~ChildSignals();
    ChildSignals(const ChildSignals&) = delete;
    ChildSignals& operator=(const ChildSignals&) = delete;

    const posix_spawnattr_t* attributes() const { return &attr_; }

private:
    posix_spawnattr_t attr_;
};

}  // namespace platform
