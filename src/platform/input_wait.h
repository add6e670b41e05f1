#pragma once
#include <memory>

namespace platform {

// Waits for the window's input without the event layer's own wait, which
// reads the display connection several times per event. Made for a window on
// an X display; elsewhere for_window() returns null and the event layer's own
// wait is used.
//
// A turn of the loop then costs one wait on the connection and one pass that
// takes the events in (SDL_PumpEvents): the events are handed out from SDL's
// queue without reading the connection again.
class InputWait {
public:
    // window: SDL_Window*. Null when the window is not on an X display.
    static std::unique_ptr<InputWait> for_window(void* window);
    ~InputWait();
    InputWait(const InputWait&) = delete;
    InputWait& operator=(const InputWait&) = delete;

    // Sleeps until the display has input, wake() was called or `timeout`
    // seconds passed. Returns at once when input already waits in a queue.
    // Requests written since the last wait are sent first.
    void wait(double timeout);
    // Thread-safe: ends a wait() in progress, or the next one.
    void wake();
    // The pass that just ended moved the pointer. A real mouse sends a motion
    // a display frame (1/60 s) or more apart: each is taken in at once, one
    // wake-up each. Motions that come in a flood (the next within half a
    // frame) wait for the rest of the frame, so that the motions of one frame
    // are taken in and painted together. A wake() or the timeout still end it.
    void pointer_moved();

private:
    InputWait(void* display, int display_fd, int wake_fd);
    void* display_;  // Display*
    int display_fd_;
    int wake_fd_;
    unsigned long sent_request_ = 0;  // sequence number of the request next to the ones sent
    double motion_pass_at_ = -1;      // monotonic seconds of the last pass that moved the pointer
};

}  // namespace platform
