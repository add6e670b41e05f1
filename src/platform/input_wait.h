#pragma once
#include <deque>
#include <functional>
#include <memory>

namespace platform {

// Waits for the window's input without the event layer's own wait, which
// reads the display connection several times per event. Made for a window on
// an X display; elsewhere for_window() returns null and the event layer's own
// wait is used.
//
// Pointer motions, the most frequent input by far, come on a connection to
// the display of our own: the event layer's connection no longer asks for
// them. A motion then costs one wake-up and one read of that connection; the
// event layer's pass (SDL_PumpEvents), which reads its connection once more
// after each event, runs only for the other events, and those are handed out
// from SDL's queue. Where that connection cannot be made, motions are taken
// from the event layer's queue instead (one read of its connection for them
// all).
class InputWait {
public:
    using Moved = std::function<void(int x, int y)>;

    // window: SDL_Window*. Null when the window is not on an X display.
    // motion_connection: false keeps the motions on SDL's connection.
    static std::unique_ptr<InputWait> for_window(void* window, bool motion_connection = true);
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

    // After a wait: gives `moved` the pointer motions over the window that
    // came (window pixels), in order, when nothing else came. True when the
    // turn needs no pass of SDL's. False when SDL has events to take in (the
    // motions then wait: see before() and rest()), or when the wait ended
    // without input (a timer, a wake()).
    bool take_motions(const Moved& moved);
    // In SDL's pass, before each of its events (an SDL_Event*): gives the
    // motions made before a button, a key or the pointer crossing the
    // window's edge, so that each comes in the order the user made them, and
    // notes where a button was pressed or released.
    void before(const void* sdl_event, const Moved& moved);
    // After SDL's pass: gives the motions left.
    void rest(const Moved& moved);
    // The window pixel of the button that before() saw last, and the
    // display's time of it (milliseconds), once: SDL places a button where
    // the last motion it took in was, and it takes in none of the motions
    // given here.
    bool button_position(int& x, int& y, unsigned long& time);
    // Motions given since the window was made, and whether they come on a
    // connection of their own.
    long motions_taken() const { return motions_taken_; }
    bool motions_apart() const { return pointer_connection_ != nullptr; }

private:
    struct Motion {
        int x, y;
        unsigned long time;  // the display's milliseconds
    };
    InputWait(void* display, unsigned long window, int display_fd, int wake_fd);
    void open_motion_connection();
    void close_motion_connection();
    // Takes in what the motions' connection holds; reads it once when `read`.
    void read_motions(bool read);
    // Gives the motions read, all or those made by the display's time `until`.
    void give(const Moved& moved, unsigned long until, bool all);
    // Motions from SDL's queue, when there is no connection of our own.
    bool take_queued_motions(const Moved& moved, bool ready);

    void* display_;         // Display*
    unsigned long window_;  // the window's X id
    int display_fd_;
    int wake_fd_;
    void* pointer_connection_ = nullptr;  // xcb_connection_t*: the motions' own
    int pointer_fd_ = -1;
    int xinput_opcode_ = -1;      // the input extension's major opcode; -1 without it
    bool display_ready_ = false;  // the last wait ended with input on the event layer's connection
    bool pointer_ready_ = false;  // ... on the motions' connection
    std::deque<Motion> motions_;  // read, not yet given
    int button_x_ = 0, button_y_ = 0;
    unsigned long button_time_ = 0;
    bool button_placed_ = false;
    unsigned long sent_request_ = 0;  // sequence number of the request next to the ones sent
    double motion_pass_at_ = -1;      // monotonic seconds of the last pass that moved the pointer
    long motions_taken_ = 0;
};

}  // namespace platform
