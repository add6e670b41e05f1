#pragma once
// A text on the X11 CLIPBOARD selection, served to other programs on a
// connection and a thread of the program's own.
//
// API:
//   auto owner = XSelectionOwner::connect();  // null: no X display
//   owner->offer(utf8);                          // false: the selection was not taken
//
// Offered as UTF8_STRING and text/plain;charset=utf-8 (with TARGETS and
// TIMESTAMP). A text larger than one request may carry goes over in parts
// (the INCR transfer), so any size reaches the program that pastes it. The
// connection is an XCB one: an X error or a lost server ends the serving, never
// the program. Another owner taking the selection frees the text.
#include <memory>
#include <string>

namespace platform {

class XSelectionOwner {
public:
    // display: as for xcb_connect (null: $DISPLAY).
    static std::unique_ptr<XSelectionOwner> connect(const char* display = nullptr);
    ~XSelectionOwner();
    XSelectionOwner(const XSelectionOwner&) = delete;
    XSelectionOwner& operator=(const XSelectionOwner&) = delete;

    // Takes the selection for `text`; waits until the server has answered.
    bool offer(std::string text);

    struct Impl;

private:
    explicit XSelectionOwner(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
