#pragma once
#include <cairo.h>

#include <functional>
#include <string>

#include "platform/control.h"
#include "platform/cursor.h"
#include "platform/picture.h"

namespace platform {

class Runtime;

// A top-level window. Its drawing surface keeps what is painted on it
// (PaintPicture) between frames; its children are the controls.
class Form : public Control {
public:
    explicit Form(std::string name);
    ~Form() override;

    std::string Caption;
    int MousePointer = kPointerDefault;
    Cursor MouseIcon;  // the custom cursor shown while MousePointer is custom

    // Paints a picture onto the form's own surface at (x, y) with size (w, h), twips.
    void PaintPicture(const Picture& pic, int32_t x, int32_t y, int32_t w, int32_t h);
    // Clears the form's own surface to its background colour.
    void Cls();

    // The runtime the form runs on; its controls reach it through the form.
    // A form that is not attached shows nothing and runs no timers.
    void attach(Runtime& rt);
    void detach();
    Runtime* runtime() const { return runtime_; }

    // Shows the form (on top of the others, on its runtime).
    void Show();
    void Hide();
    // Shows the form and runs events until it is hidden again or the program
    // is ending.
    void ShowModal();
    bool is_shown() const { return shown_; }

    void paint(cairo_t* cr) override;

    // Form-level events.
    std::function<void()> Load;
    std::function<void(int key_code, int shift)> KeyDown, KeyUp;
    // True: KeyDown sees every key before the control that has the focus,
    // which still gets the key; false: only the keys that control leaves.
    bool KeyPreview = false;

private:
    void ensure_canvas();
    cairo_surface_t* canvas_ = nullptr;
    bool shown_ = false;
    Runtime* runtime_ = nullptr;
};

}  // namespace platform
