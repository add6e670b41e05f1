#pragma once
#include <string>

#include "platform/cursor.h"

namespace platform {

class Runtime;

// What the guide asks of the desktop around it: telling the user something,
// handing an address to the user's own programs, loading pointer pictures.
// The program uses SystemDesktop; tests put a recording one in its place.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // A modal message with one OK button and the title as its caption.
    // Returns when the user has closed it, or at once when the program is ending.
    virtual void show_message(const std::string& text, const std::string& title) = 0;
    // Opens an address that is_openable_address() accepted.
    virtual void open_address(const std::string& address) = 0;
    // Loads a .cur pointer picture (see platform::load_cursor).
    virtual Cursor load_cursor(const std::string& path) { return platform::load_cursor(path); }
};

// The program's own: messages are modal boxes that the guide draws in its own
// window (they work full screen and end with the program), or in a window of
// the display's own where the guide's cannot be made (show_display_message);
// addresses go to xdg-open, as one argument, never through a shell.
class SystemDesktop : public DesktopServices {
public:
    explicit SystemDesktop(Runtime& rt) : rt_(rt) {}
    void show_message(const std::string& text, const std::string& title) override;
    void open_address(const std::string& address) override;

private:
    Runtime& rt_;
};

}  // namespace platform
