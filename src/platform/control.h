#pragma once
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/event_loop.h"

namespace platform {

class Form;
class Runtime;

// Mouse pointers of a form or a control. A control's own pointer other than
// the default shows while the pointer is over it (or while it holds the
// pointer after a press); the default lets its form's pointer show.
enum MousePointerKind : int {
    kPointerDefault = 0,
    kPointerSizeNS = 7,    // the north-south sizing arrow
    kPointerBusy = 11,     // the busy pointer (a wait that takes input in no more)
    kPointerSizeAll = 15,  // the four-way sizing arrow
    kPointerCustom = 99,   // a form's MouseIcon
};

// Mouse buttons as the handlers receive them.
enum MouseButton : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

using MouseHandler = std::function<void(int button, int shift, float x, float y)>;

// A 64-bit fingerprint of what a control's paint depends on. The runtime
// compares it between frames: a control whose fingerprint or rectangle
// changed has the area it covers painted again.
class PaintKey {
public:
    void add(uint64_t v) {
        h_ ^= v + 0x9E3779B97F4A7C15ull + (h_ << 6) + (h_ >> 2);
        h_ *= 0xBF58476D1CE4E5B9ull;
    }
    void add(int64_t v) { add(uint64_t(v)); }
    void add(int32_t v) { add(uint64_t(uint32_t(v))); }
    void add(uint32_t v) { add(uint64_t(v)); }
    void add(bool v) { add(uint64_t(v ? 1 : 2)); }
    void add(double v) {
        uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        add(u);
    }
    void add(const void* p) { add(uint64_t(reinterpret_cast<uintptr_t>(p))); }
    void add(const std::string& s);
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0x84222325CBF29CE4ull;
};

// A control of a form: position and size in twips relative to its container,
// drawn into the frame in z-order (last child on top). Controls only hold
// properties and raise events; the forms connect the events to handlers.
class Control {
public:
    explicit Control(std::string name, int index = -1);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    std::string Name;
    int Index;  // element index in a control array, -1 for a single control

    int32_t Left = 0, Top = 0, Width = 0, Height = 0;  // twips
    bool Visible = false;
    bool Enabled = true;
    Color BackColor = rgb(0, 0, 0);
    bool BackOpaque = false;  // paint BackColor under the content

    // Events. A control under the pointer takes the event even without a handler.
    std::function<void()> Click;
    std::function<void()> DblClick;
    MouseHandler MouseDown, MouseMove, MouseUp;

    // Containment.
    Control* container() const { return container_; }
    const std::vector<Control*>& children() const { return children_; }
    void add_child(Control* child);  // on top of the z-order
    void remove_child(Control* child);
    // Brings the control to the front (0) or sends it to the back (1) among its siblings.
    void ZOrder(int position = 0);
    Form* form() const;
    // The runtime of the control's form; none while it is on no attached form.
    Runtime* runtime() const;

    void Move(int32_t left, int32_t top) { Left = left, Top = top; }
    void Move(int32_t left, int32_t top, int32_t width, int32_t height) {
        Left = left, Top = top, Width = width, Height = height;
    }

    // Visible here and in every container up to the form.
    bool shown() const;
    // Position of the top-left corner in pixels of the form.
    double form_x_px() const;
    double form_y_px() const;

    // The control's own mouse pointer (MousePointerKind); the default lets
    // the form's pointer show.
    virtual int mouse_pointer() const { return kPointerDefault; }

    // The area that paint() may draw in, pixels relative to the corner (the
    // control's rectangle unless it draws elsewhere). Painting is clipped to it.
    virtual void paint_bounds(double& x0, double& y0, double& x1, double& y1) const;
    // Adds everything that paint() depends on, besides the control's rectangle,
    // to k. A control whose own state changes outside its public properties
    // calls repaint() instead. May bring derived sizes up to date (AutoSize).
    virtual void paint_key(PaintKey& k);
    // What the control shows changed: the area it covers is painted again at
    // the next frame.
    void repaint() { ++paint_serial_; }

    // Lines and frame shapes let the pointer through.
    virtual bool passes_pointer() const { return false; }
    // True when a form point (pixels, relative to the control) lies on the control.
    virtual bool hit(double x_px, double y_px) const;

    // Draws the control itself (not its children) with the origin at its
    // top-left corner, in pixels.
    virtual void paint(cairo_t* cr);
    // Called when the control is found shown after it was hidden (armed
    // transitions). Only controls registered with Runtime::watch_shown are told.
    virtual void on_shown() {}
    // The pointer moved over the control (pixels relative to its corner). The
    // runtime calls it before the MouseMove handler.
    virtual void on_pointer(double /*x_px*/, double /*y_px*/) {}
    // A mouse button went down (down true) or up over an enabled control
    // (pixels relative to its corner). The runtime calls it before the
    // MouseDown or MouseUp handler.
    virtual void on_pointer_button(bool /*down*/, int /*button*/, double /*x_px*/, double /*y_px*/) {}
    // Keyboard input while the control has the focus (Runtime::set_focus):
    // on_key returns true when the control took the key (the form's KeyDown
    // then does not see it, unless the form previews keys); on_text receives
    // typed text as UTF-8.
    virtual bool on_key(int /*key_code*/, int /*shift*/) { return false; }
    virtual void on_text(const std::string& /*utf8*/) {}

    // What a control array gives a newly loaded element: the design
    // properties of its lowest element. Derived controls copy their own too.
    void copy_design_from(const Control& o);

    // What the runtime painted of the control at the last frame: its area in
    // pixels of the screen and its paint key. Kept by the runtime.
    struct Painted {
        bool on = false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        uint64_t key = 0;
    };
    Painted painted;

protected:
    Control* container_ = nullptr;
    std::vector<Control*> children_;
    Form* form_ = nullptr;
    uint64_t paint_serial_ = 0;
    friend class Form;
};

// A timer of a form: fires Timer every Interval ms while Enabled. It runs
// on the loop of its owner's runtime; without one it stays silent until
// it is enabled again on an attached form.
class Timer {
public:
    Timer(Control* owner, std::string name);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    std::string Name;
    std::function<void()> on_Timer;

    int Interval() const { return interval_; }
    bool Enabled() const { return enabled_; }
    void set_Interval(int ms);
    void set_Enabled(bool on);

private:
    void arm();
    void fire();
    EventLoop* loop() const;
    Control* owner_;
    EventLoop* armed_on_ = nullptr;  // the loop holding pending_
    int interval_ = 0;
    bool enabled_ = false;
    bool running_ = false;  // its handler is running: no re-entry
    EventLoop::Id pending_ = 0;
};

// A control array: element 0 exists from the start (design time); further
// elements are loaded and unloaded at run time. A loaded element takes the
// properties of the lowest element, hidden, on top of the container's z-order.
template <typename T>
class ControlArray {
public:
    ControlArray(std::string name, Control* container, int design_count = 1)
        : name_(std::move(name)), container_(container) {
        for (int i = 0; i < design_count; ++i) make(i);
    }
    T& operator[](int i) { return *elements_.at(i); }
    const T& operator[](int i) const { return *elements_.at(i); }
    bool exists(int i) const { return elements_.count(i) != 0; }
    // Loads element i (no effect when it exists). Returns it.
    T& load(int i) {
        if (!exists(i)) {
            T& e = make(i);
            if (!elements_.empty() && elements_.begin()->first != i) e.copy_design_from(*elements_.begin()->second);
            e.Visible = false;
        }
        return *elements_.at(i);
    }
    void unload(int i) {
        auto it = elements_.find(i);
        if (it == elements_.end()) return;
        // The element leaves its container (and the runtime forgets it) as it goes.
        elements_.erase(it);
    }
    int ubound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }
    int count() const { return static_cast<int>(elements_.size()); }
    template <typename F>
    void for_each(F f) {
        for (auto& [i, e] : elements_) f(i, *e);
    }
    // Wires f to every element now and to each element loaded later.
    void wire(std::function<void(int, T&)> f) {
        on_make = std::move(f);
        for (auto& [i, e] : elements_) on_make(i, *e);
    }

private:
    T& make(int i) {
        auto e = std::make_unique<T>(name_, i);
        T& ref = *e;
        elements_[i] = std::move(e);
        if (container_) container_->add_child(&ref);
        if (on_make) on_make(i, ref);
        return ref;
    }
    std::string name_;
    Control* container_;
    std::function<void(int, T&)> on_make;
    std::map<int, std::unique_ptr<T>> elements_;
};

}  // namespace platform
