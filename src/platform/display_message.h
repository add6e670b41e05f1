#pragma once
#include <string>

namespace platform {

// A modal message box in a window of the X display's own, for a display on
// which the guide's window cannot be made (a palette of 256 colours or
// fewer). It looks like the guide's own box (MessageForm), is drawn in the
// display's own pixels, and takes the title as its window name. The OK
// button, Enter, Escape, the space bar or a close from the window manager
// close it. Returns false when no X display could be reached or its pixel
// format is not one that it draws in: nothing was shown then.
bool show_display_message(const std::string& text, const std::string& title);

}  // namespace platform
