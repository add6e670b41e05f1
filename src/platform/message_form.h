#pragma once
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/picture.h"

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

// A button of a drawn message box: its rectangle (bounds inclusive, pixels of
// the box) and its caption.
struct DrawnButton {
    int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    std::string caption;
};

// The picture of a message box drawn by the guide, for a box whose own
// picture is missing: a framed white box of width x height pixels with the
// text (wrapped, centred) above the buttons, each drawn in its rectangle.
Picture draw_message_box_picture(int width, int height, const std::string& text,
                                 const std::vector<DrawnButton>& buttons);

}  // namespace platform
