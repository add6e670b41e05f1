#pragma once
#include "platform/form.h"
#include "platform/picture.h"

namespace forms {

// The message box: a small modal window without frame or buttons of its own.
// It shows one picture in which the buttons are drawn; its click handler
// finds them by rectangles in the window's pixels.
class NotFoundForm : public platform::Form {
public:
    NotFoundForm();

    // The window's picture, painted from its top-left corner at its natural size.
    platform::Picture Picture;
    // Sets Picture and paints it on the window's surface (an empty picture
    // leaves the bare window).
    void set_Picture(const platform::Picture& pic);
};

}  // namespace forms
