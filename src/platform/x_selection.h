#pragma once
// A text on the X11 CLIPBOARD selection, served to other programs on a
// connection and a thread of the program's own.
//
// API:
//   auto owner = XSelectionOwner::connect();  // null: no X display
//   owner->offer(utf8);                          // false: the selection was not taken (yet)
//   owner->lost();                               // true: the connection has ended, make a new owner
//
// An offer waits for the server a moment only (SelectionOwnerOptions::answer_wait), so a
// server that answers late or never does not hold the caller; an offer not
// answered by then still takes the selection when the answer comes, unless a
// later offer replaces it.
//
// Offered as UTF8_STRING and text/plain;charset=utf-8 (with TARGETS and
// TIMESTAMP). A text larger than one request may carry goes over in parts
// (the INCR transfer), so any size reaches the program that pastes it. The
// connection is an XCB one: an X error or a lost server ends the serving, never
// the program. Another owner taking the selection frees the text. A connection
// the server has closed (a client killed it, the server went) stays closed:
// lost() tells the caller to make a new owner.
#include <chrono>
#include <memory>
#include <string>

namespace platform {

struct SelectionOwnerOptions {
    // A transfer in parts whose reader stops taking them is dropped after this long.
    std::chrono::milliseconds stalled_transfer{30000};
    // How long an offer waits for the server's answer.
    std::chrono::milliseconds answer_wait{40};
};

class XSelectionOwner {
public:
    using Options = SelectionOwnerOptions;

    // display: as for xcb_connect (null: $DISPLAY).
    static std::unique_ptr<XSelectionOwner> connect(const char* display = nullptr, Options options = {});
    ~XSelectionOwner();
    XSelectionOwner(const XSelectionOwner&) = delete;
    XSelectionOwner& operator=(const XSelectionOwner&) = delete;

    // Takes the selection for `text`; true once the server has given it,
    // false when it refused, has gone, or has not answered within answer_wait.
    bool offer(std::string text);

    // True once the connection has ended: the text is no longer served and
    // every later offer fails at once.
    bool lost() const;

    struct Impl;

private:
    explicit XSelectionOwner(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
