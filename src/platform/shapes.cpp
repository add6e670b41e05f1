#include "platform/shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/runtime.h"

namespace platform {

namespace {

void set_colour(cairo_t* cr, Color c, double shade = 1.0) {
    cairo_set_source_rgb(cr, color_r(c) * shade, color_g(c) * shade, color_b(c) * shade);
}

// The outline of a shape kind inside the box (x, y, w, h), pointing as the kind says.
// Arrows have a head over 60 % of their length and a shaft a third of their width.
void shape_path(cairo_t* cr, int kind, double x, double y, double w, double h) {
    enum Dir { kUp, kDown, kLeft, kRight };
    Dir dir;
    bool arrow = true;
    switch (kind) {
        case 1:
            dir = kUp, arrow = false;
            break;
        case 2:
            dir = kDown, arrow = false;
            break;
        case 3:
            dir = kLeft, arrow = false;
            break;
        case 4:
            dir = kRight, arrow = false;
            break;
        case 9:
            dir = kRight;
            break;
        case 11:
            dir = kLeft;
            break;
        case 12:
            dir = kDown;
            break;
        default:
            dir = kUp;
            break;  // 10 and unknown kinds
    }
    // Draw pointing up in a unit frame (across = u, along = v, v = 0 at the tip), then map.
    struct P {
        double u, v;
    };
    std::vector<P> pts;
    if (!arrow) {
        pts = {{0.5, 0}, {1, 1}, {0, 1}};
    } else {
        const double head = 0.6, s0 = 1.0 / 3, s1 = 2.0 / 3;
        pts = {{0.5, 0}, {1, head}, {s1, head}, {s1, 1}, {s0, 1}, {s0, head}, {0, head}};
    }
    for (size_t i = 0; i < pts.size(); ++i) {
        double u = pts[i].u, v = pts[i].v, px = 0, py = 0;
        switch (dir) {
            case kUp:
                px = x + u * w, py = y + v * h;
                break;
            case kDown:
                px = x + u * w, py = y + (1 - v) * h;
                break;
            case kLeft:
                px = x + v * w, py = y + u * h;
                break;
            case kRight:
                px = x + (1 - v) * w, py = y + u * h;
                break;
        }
        if (i == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
}

}  // namespace

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

ArrowShape::ArrowShape(std::string name, int index) : Control(std::move(name), index) {}

void ArrowShape::paint(cairo_t* cr) {
    Control::paint(cr);
    double w = Width / double(kTwipsPerPixel), h = Height / double(kTwipsPerPixel);
    if (w <= 0 || h <= 0) return;
    // Pressed: the shape sinks one pixel down and right and darkens.
    double inset = Pressed ? 1.0 : 0.0, shade = Pressed ? 0.6 : 1.0;
    shape_path(cr, ShapeKind, inset + 0.5, inset + 0.5, std::max(0.0, w - 1 - inset), std::max(0.0, h - 1 - inset));
    set_colour(cr, FillColor, shade);
    cairo_fill_preserve(cr);
    set_colour(cr, LineColor, shade);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

void ArrowShape::on_pointer_button(bool down, int, double, double) { Pressed = down; }

void ArrowShape::paint_key(PaintKey& k) {
    Control::paint_key(k);
    k.add(int32_t(ShapeKind)), k.add(uint32_t(FillColor)), k.add(uint32_t(LineColor)), k.add(Pressed);
}

void FrameShape::paint_key(PaintKey& k) {
    Control::paint_key(k);
    k.add(uint32_t(BorderColor)), k.add(int32_t(BorderWidth)), k.add(FillOn), k.add(uint32_t(FillColor));
}

void LineShape::paint_key(PaintKey& k) {
    Control::paint_key(k);
    k.add(X1), k.add(Y1), k.add(X2), k.add(Y2), k.add(uint32_t(BorderColor)), k.add(int32_t(BorderWidth));
}

void LineShape::paint_bounds(double& x0, double& y0, double& x1, double& y1) const {
    // The line's box, widened by its width (square caps) and a pixel.
    const double t = kTwipsPerPixel, pad = BorderWidth / 2.0 + 1.5;
    x0 = (std::min(X1, X2) - Left) / t - pad, x1 = (std::max(X1, X2) - Left) / t + pad;
    y0 = (std::min(Y1, Y2) - Top) / t - pad, y1 = (std::max(Y1, Y2) - Top) / t + pad;
}

void ArrowShape::copy_design_from(const ArrowShape& o) {
    Control::copy_design_from(o);
    ShapeKind = o.ShapeKind;
    FillColor = o.FillColor;
    LineColor = o.LineColor;
}

void FrameShape::paint(cairo_t* cr) {
    Control::paint(cr);
    double w = Width / double(kTwipsPerPixel), h = Height / double(kTwipsPerPixel);
    if (w <= 0 || h <= 0) return;
    if (FillOn) {
        set_colour(cr, FillColor);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
    }
    if (BorderWidth > 0) {
        double b = BorderWidth;
        set_colour(cr, BorderColor);
        cairo_set_line_width(cr, b);
        // The border lies inside the frame's rectangle.
        cairo_rectangle(cr, b / 2, b / 2, std::max(0.0, w - b), std::max(0.0, h - b));
        cairo_stroke(cr);
    }
}

void FrameShape::copy_design_from(const FrameShape& o) {
    Control::copy_design_from(o);
    BorderColor = o.BorderColor;
    BorderWidth = o.BorderWidth;
    FillOn = o.FillOn;
    FillColor = o.FillColor;
}

void LineShape::paint(cairo_t* cr) {
    if (BorderWidth <= 0) return;
    // The end points are in the container; the origin is at the control's corner.
    double t = kTwipsPerPixel;
    double x1 = (X1 - Left) / t, y1 = (Y1 - Top) / t, x2 = (X2 - Left) / t, y2 = (Y2 - Top) / t;
    // Odd widths sit on pixel centres so that a 1-pixel line is crisp.
    double half = BorderWidth % 2 ? 0.5 : 0.0;
    set_colour(cr, BorderColor);
    cairo_set_line_width(cr, BorderWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_move_to(cr, x1 + half, y1 + half);
    cairo_line_to(cr, x2 + half, y2 + half);
    cairo_stroke(cr);
}

void LineShape::copy_design_from(const LineShape& o) {
    Control::copy_design_from(o);
    X1 = o.X1, Y1 = o.Y1, X2 = o.X2, Y2 = o.Y2;
    BorderColor = o.BorderColor;
    BorderWidth = o.BorderWidth;
}

}  // namespace platform
