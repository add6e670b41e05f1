#include "platform/input_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace platform {

std::unique_ptr<InputWait> InputWait::for_window(void* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window), &info) || info.subsystem != SDL_SYSWM_X11 ||
        !info.info.x11.display)
        return nullptr;
    int wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_fd < 0) return nullptr;
    return std::unique_ptr<InputWait>(
        new InputWait(info.info.x11.display, ConnectionNumber(info.info.x11.display), wake_fd));
#else
    (void)window;
    return nullptr;
#endif
}

InputWait::InputWait(void* display, int display_fd, int wake_fd)
    : display_(display), display_fd_(display_fd), wake_fd_(wake_fd) {}

InputWait::~InputWait() { close(wake_fd_); }

void InputWait::wake() {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wake_fd_, &one, sizeof one);
}

namespace {
double now_seconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Sleeps on the given descriptors for up to `seconds`; true when one is ready.
bool sleep_on(pollfd* fds, int count, double seconds) {
    int ms = int(std::ceil(seconds * 1000));
    return poll(fds, count, ms < 1 ? 1 : ms) > 0;
}
}  // namespace

void InputWait::pointer_moved() { motion_pass_at_ = now_seconds(); }

void InputWait::wait(double timeout) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto* d = static_cast<Display*>(display_);
    const double motion_at = motion_pass_at_;
    motion_pass_at_ = -1;
    // Events already read from the connection (while waiting for a reply) or
    // already in SDL's queue would not wake the poll.
    if (XEventsQueued(d, QueuedAlready) > 0) return;
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    // Requests still in the buffer go before the sleep (their answers may be
    // what is waited for); with none, flushing would only read the connection.
    if (XNextRequest(d) != sent_request_) {
        XFlush(d);
        sent_request_ = XNextRequest(d);
        if (XEventsQueued(d, QueuedAlready) > 0) return;
    }
    pollfd fds[2] = {{display_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    const double start = now_seconds();
    if (!sleep_on(fds, 2, timeout)) return;
    if (fds[1].revents & POLLIN) {
        uint64_t count;
        [[maybe_unused]] ssize_t n = read(wake_fd_, &count, sizeof count);
        return;
    }
    // Input soon after a pass that moved the pointer: a flood of motions (a
    // real mouse sends one a display frame or fewer). The rest of the frame
    // is left to them, so that they are taken in and painted together; a
    // wake() or the timeout still end the wait.
    constexpr double kFrame = 1.0 / 60;
    const double now = now_seconds();
    if (motion_at < 0 || now - motion_at >= kFrame / 2) return;
    const double rest = std::min(motion_at + kFrame - now, timeout - (now - start));
    if (rest <= 0) return;
    pollfd wake{wake_fd_, POLLIN, 0};
    if (sleep_on(&wake, 1, rest)) {
        uint64_t count;
        [[maybe_unused]] ssize_t n = read(wake_fd_, &count, sizeof count);
    }
#else
    (void)timeout;
#endif
}

}  // namespace platform
