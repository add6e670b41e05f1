#include "platform/input_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/extensions/XInput2.h>
#include <xcb/xcb.h>
#endif
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace platform {

std::unique_ptr<InputWait> InputWait::for_window(void* window, bool motion_connection) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window), &info) || info.subsystem != SDL_SYSWM_X11 ||
        !info.info.x11.display)
        return nullptr;
    int wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_fd < 0) return nullptr;
    Display* d = info.info.x11.display;
    std::unique_ptr<InputWait> w(new InputWait(d, info.info.x11.window, ConnectionNumber(d), wake_fd));
    // Without a connection of its own, motions come on SDL's: as events of
    // the input extension when SDL asked for those (for touch screens), as
    // core events otherwise.
    int first_event = 0, first_error = 0;
    if (!XQueryExtension(d, "XInputExtension", &w->xinput_opcode_, &first_event, &first_error)) w->xinput_opcode_ = -1;
    if (motion_connection) w->open_motion_connection();
    // SDL hands over the display's events as it takes them in (before()):
    // those of a button, a key or a crossing of the window's edge tell when
    // they came, and buttons where they were pressed.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return w;
#else
    (void)window, (void)motion_connection;
    return nullptr;
#endif
}

InputWait::InputWait(void* display, unsigned long window, int display_fd, int wake_fd)
    : display_(display), window_(window), display_fd_(display_fd), wake_fd_(wake_fd) {}

InputWait::~InputWait() {
    close_motion_connection();
    close(wake_fd_);
}

void InputWait::wake() {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wake_fd_, &one, sizeof one);
}

void InputWait::open_motion_connection() {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto* d = static_cast<Display*>(display_);
    xcb_connection_t* c = xcb_connect(DisplayString(d), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    // This connection asks for the motions first, then SDL's stops asking
    // for them: none is lost between the two.
    const uint32_t mask = XCB_EVENT_MASK_POINTER_MOTION;
    if (xcb_generic_error_t* error =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, window_, XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        xcb_disconnect(c);
        return;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, window_, &attributes)) {
        xcb_disconnect(c);
        return;
    }
    XSelectInput(d, window_, attributes.your_event_mask & ~PointerMotionMask);
    if (xinput_opcode_ >= 0) {
        int count = 0;
        if (XIEventMask* masks = XIGetSelectedEvents(d, window_, &count)) {
            for (int i = 0; i < count; ++i) {
                if (masks[i].mask_len * 8 <= XI_Motion || !XIMaskIsSet(masks[i].mask, XI_Motion)) continue;
                XIClearMask(masks[i].mask, XI_Motion);
                XISelectEvents(d, window_, &masks[i], 1);
            }
            XFree(masks);
        }
    }
    XSync(d, False);
    pointer_connection_ = c;
    pointer_fd_ = xcb_get_file_descriptor(c);
#endif
}

void InputWait::close_motion_connection() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!pointer_connection_) return;
    xcb_disconnect(static_cast<xcb_connection_t*>(pointer_connection_));
    pointer_connection_ = nullptr;
    pointer_fd_ = -1;
#endif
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
    display_ready_ = pointer_ready_ = false;
    // Events already read from a connection (while waiting for a reply) or
    // already in SDL's queue would not wake the poll.
    if (pointer_connection_) {
        read_motions(false);
        if (!motions_.empty()) return;
    }
    if (XEventsQueued(d, QueuedAlready) > 0) return;
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    // Requests still in the buffer go before the sleep (their answers may be
    // what is waited for); with none, flushing would only read the connection.
    if (XNextRequest(d) != sent_request_) {
        XFlush(d);
        sent_request_ = XNextRequest(d);
        if (XEventsQueued(d, QueuedAlready) > 0) return;
    }
    pollfd fds[3] = {{display_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}, {pointer_fd_, POLLIN, 0}};
    const int count = pointer_fd_ >= 0 ? 3 : 2;
    const double start = now_seconds();
    if (!sleep_on(fds, count, timeout)) return;
    display_ready_ = (fds[0].revents & POLLIN) != 0;
    pointer_ready_ = count == 3 && fds[2].revents != 0;
    if (fds[1].revents & POLLIN) {
        uint64_t n;
        [[maybe_unused]] ssize_t r = read(wake_fd_, &n, sizeof n);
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
        uint64_t n;
        [[maybe_unused]] ssize_t r = read(wake_fd_, &n, sizeof n);
    }
#else
    (void)timeout;
#endif
}

void InputWait::read_motions(bool read) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto* c = static_cast<xcb_connection_t*>(pointer_connection_);
    // One read at most: what it brings is queued, and taken from the queue.
    xcb_generic_event_t* e = read ? xcb_poll_for_event(c) : xcb_poll_for_queued_event(c);
    for (; e; e = xcb_poll_for_queued_event(c)) {
        if ((e->response_type & 0x7f) == XCB_MOTION_NOTIFY) {
            const auto* m = reinterpret_cast<const xcb_motion_notify_event_t*>(e);
            if (m->event == window_) motions_.push_back(Motion{m->event_x, m->event_y, m->time});
        }
        std::free(e);
    }
    // The display went away: SDL's connection tells the program so.
    if (xcb_connection_has_error(c)) close_motion_connection();
#else
    (void)read;
#endif
}

void InputWait::give(const Moved& moved, unsigned long until, bool all) {
    while (!motions_.empty()) {
        const Motion m = motions_.front();
        // The display's clock wraps around: compare the difference.
        if (!all && int32_t(uint32_t(m.time) - uint32_t(until)) > 0) break;
        motions_.pop_front();
        ++motions_taken_;
        moved(m.x, m.y);
    }
}

bool InputWait::take_motions(const Moved& moved) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto* d = static_cast<Display*>(display_);
    const bool display_ready = display_ready_, pointer_ready = pointer_ready_;
    display_ready_ = pointer_ready_ = false;
    if (!pointer_connection_) return take_queued_motions(moved, display_ready);
    read_motions(pointer_ready);
    // Anything for SDL's pass: the motions are given in it, in order.
    if (display_ready || XEventsQueued(d, QueuedAlready) > 0 ||
        SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        return false;
    // A timer or a wake(): SDL's pass runs as at every turn without input.
    if (motions_.empty()) return pointer_ready;
    give(moved, 0, true);
    return true;
#else
    (void)moved;
    return false;
#endif
}

void InputWait::before(const void* sdl_event, const Moved& moved) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const auto* e = static_cast<const SDL_Event*>(sdl_event);
    if (e->type != SDL_SYSWMEVENT || !e->syswm.msg || e->syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = e->syswm.msg->msg.x11.event;
    // SDL places a button where its last motion was: it saw none of ours.
    if ((x.type == ButtonPress || x.type == ButtonRelease) && x.xbutton.window == window_) {
        button_x_ = x.xbutton.x, button_y_ = x.xbutton.y;
        button_time_ = x.xbutton.time;
        button_placed_ = true;
    }
    if (!pointer_connection_) return;
    unsigned long time = 0;
    switch (x.type) {
        case ButtonPress:
        case ButtonRelease: {
            // Every motion made before the button is on the motions'
            // connection once the display has answered a request there.
            auto* c = static_cast<xcb_connection_t*>(pointer_connection_);
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
            read_motions(false);
            if (!pointer_connection_) return;
            time = x.xbutton.time;
            break;
        }
        case KeyPress:
        case KeyRelease:
            time = x.xkey.time;
            break;
        case EnterNotify:
        case LeaveNotify:
            time = x.xcrossing.time;
            break;
        default:
            return;
    }
    give(moved, time, false);
#else
    (void)sdl_event, (void)moved;
#endif
}

void InputWait::rest(const Moved& moved) { give(moved, 0, true); }

bool InputWait::button_position(int& x, int& y, unsigned long& time) {
    if (!button_placed_) return false;
    button_placed_ = false;
    x = button_x_, y = button_y_, time = button_time_;
    return true;
}

bool InputWait::take_queued_motions(const Moved& moved, bool ready) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto* d = static_cast<Display*>(display_);
    // Events SDL already holds came before anything in the display's queue.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return false;
    if (XEventsQueued(d, QueuedAlready) == 0 && (!ready || XEventsQueued(d, QueuedAfterReading) == 0)) return false;
    while (XEventsQueued(d, QueuedAlready) > 0) {
        XEvent e;
        XPeekEvent(d, &e);
        if (e.type == MotionNotify && e.xmotion.window == window_) {
            XNextEvent(d, &e);
            ++motions_taken_;
            moved(e.xmotion.x, e.xmotion.y);
            continue;
        }
        if (e.type == GenericEvent && e.xcookie.extension == xinput_opcode_ && e.xcookie.evtype == XI_Motion) {
            XNextEvent(d, &e);
            if (!XGetEventData(d, &e.xcookie)) continue;
            const auto* m = static_cast<const XIDeviceEvent*>(e.xcookie.data);
            // Motions that a touch screen makes for the pointer, and motions
            // over no window of ours, move nothing (as in SDL's own pass).
            const bool ours = m->event == window_ && !(m->flags & XIPointerEmulated);
            const int x = int(m->event_x), y = int(m->event_y);
            XFreeEventData(d, &e.xcookie);
            if (ours) {
                ++motions_taken_;
                moved(x, y);
            }
            continue;
        }
        return false;
    }
    return true;
#else
    (void)moved, (void)ready;
    return false;
#endif
}

}  // namespace platform
