#pragma once
#include <string>

#include "platform/form.h"

namespace platform {

// A message box drawn by the guide in its own window, in the look of the
// guide's own boxes: the text (wrapped, line feeds kept, centred) and one OK
// button, centred on the screen over everything else; the title is the
// window's caption. The OK button, Enter, Escape or the space bar close it.
class MessageForm : public Form {
public:
    MessageForm(const std::string& text, const std::string& title, int screen_w_px, int screen_h_px);

    // Shows the box modally on rt: returns when it is closed or a quit request
    // came (the box is then taken away).
    void run(Runtime& rt);

    void paint(cairo_t* cr) override;
    // The OK button, in pixels of the box.
    double button_x() const { return bx_; }
    double button_y() const { return by_; }
    double button_w() const { return bw_; }
    double button_h() const { return bh_; }

private:
    bool on_button(double x_px, double y_px) const;
    std::string text_, title_;
    double w_ = 0, h_ = 0, text_h_ = 0;
    double bx_ = 0, by_ = 0, bw_ = 0, bh_ = 0;
    bool pressed_ = false;
};

}  // namespace platform
