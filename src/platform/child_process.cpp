/*
 * Prepares posix_spawn attributes so that a child starts with no blocked signals and the listed
 * signals at their default action, instead of inheriting the guide's mask.
 */
#include "platform/child_process.h"

#include <csignal>
#include <initializer_list>

namespace platform {

ChildSignals::ChildSignals() {
    posix_spawnattr_init(&attr_);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr_, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attr_, &defaults);
    // Without these flags posix_spawn ignores the mask and the defaults set above.
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

ChildSignals::~ChildSignals() { posix_spawnattr_destroy(&attr_); }

}  // namespace platform
