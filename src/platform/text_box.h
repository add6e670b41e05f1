#pragma once
// TextBox: a one-line text box without border (the search box). It shows its
// text on an opaque ground and a caret while it has the keyboard focus.
//
// Keys (while focused, see Runtime::set_focus): typed text is appended (the
// box holds at most MaxLength code points); Backspace removes the last code
// point; Enter raises KeyPress(13) and changes nothing. KeyPress(code) is
// raised for every character before it goes into the box (8 for Backspace).
// Every change of Text, typed or set by the program, raises Change once.
// A press on the box gives it the focus. Keys other than these pass to the
// form's KeyDown (a form with KeyPreview sees them all first).
#include <functional>
#include <string>

#include "platform/control.h"

namespace platform {

class TextBox : public Control {
public:
    explicit TextBox(std::string name, int index = -1);

    const std::string& Text() const { return text_; }
    // Sets the text (cut to MaxLength); raises Change when it differs.
    void set_Text(const std::string& text);
    size_t MaxLength = 255;  // code points

    std::string FontName = "Arial";
    double FontSize = 10;  // points
    bool FontBold = false;
    Color ForeColor = rgb(0, 0, 0);

    // Takes the keyboard focus of its runtime (no effect off a runtime).
    void SetFocus();
    bool has_focus() const;

    std::function<void()> Change;
    std::function<void(int key_ascii)> KeyPress;

    void paint(cairo_t* cr) override;
    // What the box shows: its text, font and colours, and the caret while it has the focus.
    void paint_key(PaintKey& k) override;
    void on_pointer_button(bool down, int button, double x_px, double y_px) override;
    bool on_key(int key_code, int shift) override;
    void on_text(const std::string& utf8) override;

private:
    std::string text_;
};

}  // namespace platform
