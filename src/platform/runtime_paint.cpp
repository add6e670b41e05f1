// The runtime's painting: what changed on screen is marked, painted into the
// frame and presented once a turn, one frame per display refresh at most.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/form.h"
#include "platform/runtime.h"

namespace platform {

// ---- Painting: only what changed ----
//
// At the end of each turn of the loop the controls on show are compared with
// what was painted of them (their area on the screen and their paint key).
// Every area that changed is marked; the frame is painted again inside the
// marked area only (clipped), and only that part goes to the window. A turn
// in which nothing changed on screen paints and presents nothing.

namespace {
double px_of(int32_t twips) { return twips / double(kTwipsPerPixel); }

bool overlaps(const Control::Painted& p, const cairo_region_t* area) {
    if (!p.on) return false;
    cairo_rectangle_int_t r{p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0};
    return cairo_region_contains_rectangle(area, &r) != CAIRO_REGION_OVERLAP_OUT;
}

// Paints c and what it holds. With an area, controls outside it are passed
// over (the clip would discard what they paint).
void paint_tree(cairo_t* cr, Control* c, const cairo_region_t* area) {
    if (!c->Visible) return;
    const bool is_form = c->container() == nullptr;
    const bool inside = !area || overlaps(c->painted, area);
    // A control clips what it holds to itself: outside the area, none of it shows.
    if (!inside && !is_form) return;
    cairo_save(cr);
    cairo_translate(cr, px_of(c->Left), px_of(c->Top));
    if (inside) {
        cairo_save(cr);
        double x0, y0, x1, y1;
        c->paint_bounds(x0, y0, x1, y1);
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(cr);
        c->paint(cr);
        cairo_restore(cr);
    }
    if (!c->children().empty()) {
        if (!is_form) {  // a form's children may lie anywhere on the screen
            cairo_rectangle(cr, 0, 0, px_of(c->Width), px_of(c->Height));
            cairo_clip(cr);
        }
        // Copy: a paint may not change the list, but be safe against it.
        std::vector<Control*> kids = c->children();
        for (Control* k : kids) paint_tree(cr, k, area);
    }
    cairo_restore(cr);
}
}  // namespace

void Runtime::invalidate() {
    cairo_rectangle_int_t all{0, 0, width_, height_};
    cairo_region_union_rectangle(damage_, &all);
}

void Runtime::damage(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, width_), y1 = std::min(y1, height_);
    if (x1 <= x0 || y1 <= y0) return;
    cairo_rectangle_int_t r{x0, y0, x1 - x0, y1 - y0};
    cairo_region_union_rectangle(damage_, &r);
}

void Runtime::unpaint(Control* c) {
    Control::Painted& p = c->painted;
    if (p.on) damage(p.x0, p.y0, p.x1, p.y1);
    p.on = false;
    for (Control* k : c->children())
        if (k->painted.on) unpaint(k);
}

void Runtime::sync_control(Control* c, double ox, double oy, bool parent_shown) {
    Control::Painted& p = c->painted;
    if (!parent_shown || !c->Visible) {
        // Gone from the screen: what it showed is painted over.
        if (p.on) unpaint(c);
        return;
    }
    PaintKey k;
    c->paint_key(k);  // first: it may bring the size up to date
    const double x = ox + px_of(c->Left), y = oy + px_of(c->Top);
    k.add(x), k.add(y), k.add(c->Width), k.add(c->Height);
    double bx0, by0, bx1, by1;
    c->paint_bounds(bx0, by0, bx1, by1);
    Control::Painted now;
    now.x0 = std::max(0, int(std::floor(x + bx0)));
    now.y0 = std::max(0, int(std::floor(y + by0)));
    now.x1 = std::min(width_, int(std::ceil(x + bx1)));
    now.y1 = std::min(height_, int(std::ceil(y + by1)));
    now.on = now.x1 > now.x0 && now.y1 > now.y0;
    now.key = k.value();
    if (now.on != p.on || now.key != p.key || now.x0 != p.x0 || now.y0 != p.y0 || now.x1 != p.x1 || now.y1 != p.y1) {
        if (p.on) damage(p.x0, p.y0, p.x1, p.y1);
        if (now.on) damage(now.x0, now.y0, now.x1, now.y1);
        p = now;
    }
    for (Control* kid : c->children()) sync_control(kid, x, y, true);
}

void Runtime::sync_damage() {
    // The form itself sits at its own place on the screen.
    for (Form* f : forms_) sync_control(f, 0, 0, true);
}

bool Runtime::paint_damage() {
    if (cairo_region_is_empty(damage_)) return false;
    cairo_t* cr = cairo_create(frame_);
    for (int i = 0, n = cairo_region_num_rectangles(damage_); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(damage_, i, &r);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    cairo_clip(cr);
    paint_forms(cr, damage_);
    cairo_destroy(cr);
    cairo_surface_flush(frame_);
    return true;
}

void Runtime::paint_forms(cairo_t* cr, const cairo_region_t* area) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    // A form painted may open or close another: the list as it stood.
    std::vector<Form*> fs = forms_;
    for (Form* f : fs) paint_tree(cr, f, area);
}

cairo_surface_t* Runtime::render() {
    sync_damage();
    paint_damage();
    cairo_region_destroy(damage_);
    damage_ = cairo_region_create();
    return frame_;
}

void Runtime::render_full(cairo_surface_t* out) {
    cairo_t* cr = cairo_create(out);
    paint_forms(cr, nullptr);
    cairo_destroy(cr);
    cairo_surface_flush(out);
}

bool Runtime::save_screenshot(const std::string& png_path) {
    render();
    if (opts_.check_frames) {
        // The frame painted bit by bit must equal one painted afresh.
        cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
        render_full(whole);
        const unsigned char* a = cairo_image_surface_get_data(frame_);
        const unsigned char* b = cairo_image_surface_get_data(whole);
        const int stride = cairo_image_surface_get_stride(frame_);
        int bad = 0, bx = 0, by = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                uint32_t pa, pb;
                std::memcpy(&pa, a + y * stride + 4 * x, 4);
                std::memcpy(&pb, b + y * stride + 4 * x, 4);
                if ((pa & 0xFFFFFF) != (pb & 0xFFFFFF) && bad++ == 0) bx = x, by = y;
            }
        if (bad) {
            std::string whole_path = png_path + ".whole.png";
            cairo_surface_write_to_png(frame_, png_path.c_str());
            cairo_surface_write_to_png(whole, whole_path.c_str());
            std::fprintf(
                stderr,
                "guida: the frame painted by parts differs from a whole one in %d pixels, first at %d,%d (%s, %s)\n",
                bad, bx, by, png_path.c_str(), whole_path.c_str());
            std::abort();
        }
        cairo_surface_destroy(whole);
    }
    return cairo_surface_write_to_png(frame_, png_path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void Runtime::end_turn() {
    if (!window_ && !opts_.paint_frames) return;
    // Nothing goes to the window before a form is shown on it.
    if (window_held_) return;
    sync_damage();
    if (cairo_region_is_empty(damage_)) return;
    // One frame per display refresh at most: what changes before the next
    // one is due waits for it and is painted with it.
    double frame_at = -1;
    if (frame_interval_ > 0) {
        const double now = loop_.now();
        const double due = last_frame_at_ + frame_interval_;
        if (last_frame_at_ >= 0 && now < due) {
            if (!frame_scheduled_) {
                frame_scheduled_ = true;
                loop_.schedule_at(due, [this] { frame_scheduled_ = false; });
            }
            return;
        }
        // Frames keep to the refresh's beat while they come one after another.
        frame_at = last_frame_at_ >= 0 && now < due + frame_interval_ ? due : now;
    }
    {
        cairo_region_t* area = damage_;
        paint_damage();
        damage_ = cairo_region_create();
        cairo_rectangle_int_t ext;
        cairo_region_get_extents(area, &ext);
        if (frame_at >= 0) last_frame_at_ = frame_at;
        last_area_ = PixelRect{ext.x, ext.y, ext.width, ext.height};
        ++frames_presented_;
        if (window_) present(area);
        repoint_if_changed();
        cairo_region_destroy(area);
        if (frame_log_) {
            timespec ts;
            clock_gettime(CLOCK_REALTIME, &ts);
            std::fprintf(frame_log_, "%lld %d %d %d %d\n", ts.tv_sec * 1000000000LL + ts.tv_nsec, ext.x, ext.y,
                         ext.width, ext.height);
            std::fflush(frame_log_);
        }
    }
}

}  // namespace platform
