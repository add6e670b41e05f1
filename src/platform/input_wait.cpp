#include "platform/input_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>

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
    return std::unique_ptr<InputWait>(new InputWait(info.info.x11.display, ConnectionNumber(info.info.x11.display), wake_fd));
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

void InputWait::wait(double timeout) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto* d = static_cast<Display*>(display_);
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
    int ms = int(std::ceil(timeout * 1000));
    if (poll(fds, 2, ms < 1 ? 1 : ms) > 0 && (fds[1].revents & POLLIN)) {
        uint64_t count;
        [[maybe_unused]] ssize_t n = read(wake_fd_, &count, sizeof count);
    }
#else
    (void)timeout;
#endif
}

}  // namespace platform
