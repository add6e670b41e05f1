/*
 * Implements how controls nest, their z-order, geometry and background painting, and the timers
 * that run on a form's event loop. A control's container pointer and its container's children
 * vector are kept in step: add_child detaches the child from its old container first, remove_child
 * clears both sides, and the destructor unlinks the control and orphans its children. The form,
 * the runtime and form-relative positions are all found by walking container pointers up to the
 * topmost control. A timer schedules its next tick before running its handler, and cancels a
 * pending tick only on the loop that holds it.
 */
#include "platform/control.h"

#include <algorithm>
#include <string_view>

#include "platform/form.h"
#include "platform/runtime.h"

namespace platform {

Control::Control(std::string name, int index) : Name(std::move(name)), Index(index) {}

// Unlinking in both directions means no container keeps a pointer to this control and no child
// keeps pointing at it. The children themselves are not destroyed.
Control::~Control() {
    if (container_) container_->remove_child(this);
    for (Control* c : children_) c->container_ = nullptr;
}

Runtime* Control::runtime() const {
    Form* f = form();
    return f ? f->runtime() : nullptr;
}

// A string is folded in as its length and then its hash, so every string costs exactly two add
// calls.
void PaintKey::add(const std::string& s) {
    add(uint64_t(s.size()));
    add(uint64_t(std::hash<std::string_view>{}(s)));
}

// Detaching from the old container first keeps a control in at most one children list. Appending
// puts it on top, because the last child paints last.
void Control::add_child(Control* child) {
    if (child->container_) child->container_->remove_child(child);
    child->container_ = this;
    children_.push_back(child);
}

// The runtime forgets the child while this control can still reach it through the form. The
// child's container is cleared only when it points here.
void Control::remove_child(Control* child) {
    if (Runtime* rt = runtime()) rt->forget(child);
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    if (child->container_ == this) child->container_ = nullptr;
}

// Position 0 moves the control to the end of the list (front, painted last); any other value moves
// it to the start (back). With siblings A,B,C, B.ZOrder(1) gives B,A,C. A control with no
// container, or not found in its container's list, is left unchanged.
void Control::ZOrder(int position) {
    if (!container_) return;
    auto& sib = container_->children_;
    auto it = std::find(sib.begin(), sib.end(), this);
    if (it == sib.end()) return;
    sib.erase(it);
    if (position == 0)
        sib.push_back(this);
    else
        sib.insert(sib.begin(), this);
    // Overlapping siblings change places: the area is painted again.
    repaint();
}

// Null when the topmost control is not a Form, for example a control not yet placed in any
// container.
Form* Control::form() const {
    const Control* c = this;
    while (c->container_) c = c->container_;
    return dynamic_cast<Form*>(const_cast<Control*>(c));
}

bool Control::shown() const {
    for (const Control* c = this; c; c = c->container_) {
        if (!c->Visible) return false;
    }
    return true;
}

// The topmost control's own Left is skipped, since it is the origin. For example, Left 150 inside
// a frame at Left 300 gives 10 + 20 = 30 px.
double Control::form_x_px() const {
    double x = 0;
    for (const Control* c = this; c && c->container_; c = c->container_) x += c->Left / double(kTwipsPerPixel);
    return x;
}

double Control::form_y_px() const {
    double y = 0;
    for (const Control* c = this; c && c->container_; c = c->container_) y += c->Top / double(kTwipsPerPixel);
    return y;
}

// Right and bottom edges are excluded: a Width of 150 twips covers x from 0 up to, but not
// including, 10 px.
bool Control::hit(double x_px, double y_px) const {
    return x_px >= 0 && y_px >= 0 && x_px < Width / double(kTwipsPerPixel) && y_px < Height / double(kTwipsPerPixel);
}

void Control::paint_bounds(double& x0, double& y0, double& x1, double& y1) const {
    x0 = 0, y0 = 0;
    x1 = Width / double(kTwipsPerPixel), y1 = Height / double(kTwipsPerPixel);
}

// paint_serial_ is part of the key, so repaint() changes the fingerprint even when no property
// changed.
void Control::paint_key(PaintKey& k) {
    k.add(paint_serial_);
    k.add(BackOpaque);
    k.add(uint32_t(BackColor));
}

// Without BackOpaque nothing is drawn, so whatever lies beneath shows through.
void Control::paint(cairo_t* cr) {
    if (!BackOpaque) return;
    cairo_set_source_rgb(cr, color_r(BackColor), color_g(BackColor), color_b(BackColor));
    cairo_rectangle(cr, 0, 0, Width / double(kTwipsPerPixel), Height / double(kTwipsPerPixel));
    cairo_fill(cr);
}

// Only geometry, Enabled and the background are copied; Name, Index, Visible and the handlers stay
// as they are.
void Control::copy_design_from(const Control& o) {
    Left = o.Left, Top = o.Top, Width = o.Width, Height = o.Height;
    Enabled = o.Enabled;
    BackColor = o.BackColor;
    BackOpaque = o.BackOpaque;
}

// ---- Timer ----

Timer::Timer(Control* owner, std::string name) : Name(std::move(name)), owner_(owner) {}

// A pending tick is cancelled only when the loop the owner reaches now is the one that holds it.
Timer::~Timer() {
    if (pending_ && armed_on_ && armed_on_ == loop()) armed_on_->cancel(pending_);
}

EventLoop* Timer::loop() const {
    Runtime* rt = owner_ ? owner_->runtime() : nullptr;
    return rt ? &rt->loop() : nullptr;
}

void Timer::set_Interval(int ms) {
    interval_ = ms;
    arm();
}

void Timer::set_Enabled(bool on) {
    enabled_ = on;
    arm();
}

// Cancels any tick pending on the current loop, then schedules a new one only when there is a
// loop, the timer is enabled and Interval is positive. Setting either property therefore restarts
// the count from now; for example, Interval 250 schedules a tick 0.25 s ahead.
void Timer::arm() {
    EventLoop* l = loop();
    if (pending_ && armed_on_ && armed_on_ == l) armed_on_->cancel(pending_);
    pending_ = 0;
    armed_on_ = nullptr;
    if (!l || !enabled_ || interval_ <= 0) return;
    pending_ = l->schedule_in(interval_ / 1000.0, [this] { fire(); });
    armed_on_ = l;
}

// The delivered tick is cleared first, so a timer that was disabled or detached in the meantime
// stops here.
void Timer::fire() {
    pending_ = 0;
    armed_on_ = nullptr;
    EventLoop* l = loop();
    if (!l || !enabled_ || interval_ <= 0) return;
    // The next tick counts from this one; a tick that comes while the
    // handler still runs (it let events run) is dropped.
    pending_ = l->schedule_in(interval_ / 1000.0, [this] { fire(); });
    armed_on_ = l;
    // running_ blocks re-entry when the handler lets the loop run and the next tick arrives before
    // it returns.
    if (running_ || !on_Timer) return;
    running_ = true;
    on_Timer();
    running_ = false;
}

}  // namespace platform
