/*
 * A Form is a window that keeps its own image surface, which PaintPicture draws into and paint()
 * lays over the control's background on every frame. The surface is sized from Width and Height in
 * twips, made on the first paint, and kept across resizes. attach() and detach() tie the form to
 * one Runtime. Show, Hide and ShowModal pass the form's visibility on to that runtime.
 */
#include "platform/form.h"

#include <cmath>

#include "platform/runtime.h"

namespace platform {

Form::Form(std::string name) : Control(std::move(name)) { BackOpaque = true; }

Form::~Form() {
    detach();
    if (canvas_) cairo_surface_destroy(canvas_);
}

void Form::attach(Runtime& rt) {
    // Attaching to the runtime it already has does nothing. Any other runtime first gets
    // detached(this) for the old one.
    if (runtime_ == &rt) return;
    detach();
    runtime_ = &rt;
    rt.attached(this);
    // A form shown before it was attached appears on the new runtime straight away.
    if (shown_) rt.show_form(this);
}

void Form::detach() {
    if (!runtime_) return;
    Runtime* rt = runtime_;
    // runtime_ is already null while detached() runs, so a nested detach() returns at once.
    runtime_ = nullptr;
    rt->detached(this);
}

void Form::ensure_canvas() {
    // Integer division: a size smaller than one pixel's worth of twips gives 0, and no surface is
    // made.
    int w = Width / kTwipsPerPixel, h = Height / kTwipsPerPixel;
    if (w <= 0 || h <= 0) return;
    // A surface of the right size is kept. On a resize, the old content is copied to the top-left
    // of a fresh, transparent surface, where it is cropped or padded.
    if (canvas_ && cairo_image_surface_get_width(canvas_) == w && cairo_image_surface_get_height(canvas_) == h) return;
    cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (canvas_) {
        cairo_t* cr = cairo_create(fresh);
        cairo_set_source_surface(cr, canvas_, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(canvas_);
    }
    canvas_ = fresh;
}

void Form::PaintPicture(const Picture& pic, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!pic) return;
    ensure_canvas();
    if (!canvas_) return;
    cairo_t* cr = cairo_create(canvas_);
    double px = x / double(kTwipsPerPixel), py = y / double(kTwipsPerPixel);
    double pw = w / double(kTwipsPerPixel), ph = h / double(kTwipsPerPixel);
    cairo_translate(cr, px, py);
    // The scale maps the picture's own pixel size onto w x h. A picture with no size is drawn
    // unscaled.
    if (pic->width > 0 && pic->height > 0) cairo_scale(cr, pw / pic->width, ph / pic->height);
    cairo_set_source_surface(cr, pic->surface, 0, 0);
    cairo_rectangle(cr, 0, 0, pic->width, pic->height);
    cairo_fill(cr);
    cairo_destroy(cr);
    // The painted area shows at the next frame.
    if (runtime_ && is_shown()) {
        double fx = Left / double(kTwipsPerPixel), fy = Top / double(kTwipsPerPixel);
        // Damage is in the runtime's pixels: the form's Left/Top plus the painted offset, widened
        // to whole pixels. For example fx 10, px 2.5 and pw 3 give 12 to 16.
        runtime_->damage(int(std::floor(fx + px)), int(std::floor(fy + py)), int(std::ceil(fx + px + pw)),
                         int(std::ceil(fy + py + ph)));
    }
}

void Form::Cls() {
    // Dropping the surface leaves only the background on show. A form with no surface needs no
    // repaint.
    if (canvas_) {
        cairo_surface_destroy(canvas_);
        canvas_ = nullptr;
        repaint();
    }
}

void Form::Show() {
    Visible = true;
    shown_ = true;
    if (runtime_) runtime_->show_form(this);
}

void Form::Hide() {
    Visible = false;
    shown_ = false;
    if (runtime_) runtime_->hide_form(this);
}

void Form::ShowModal() {
    Show();
    if (!runtime_) return;
    // An unattached form is only marked shown, and the call returns at once.
    runtime_->loop().run_until([this] { return !shown_; });
}

void Form::paint(cairo_t* cr) {
    // The surface goes over the background, so painted pictures stay visible on top of it.
    Control::paint(cr);
    if (canvas_) {
        cairo_set_source_surface(cr, canvas_, 0, 0);
        cairo_paint(cr);
    }
}

}  // namespace platform
