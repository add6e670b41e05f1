#pragma once
#include "platform/control.h"

namespace platform {

// Arrow and triangle buttons. Kinds: 9 right, 10 up, 11 left, 12 down
// (arrows); 1 to 4 the triangles pointing up, down, left, right.
class ArrowShape : public Control {
public:
    explicit ArrowShape(std::string name, int index = -1);
    int ShapeKind = 10;
    Color FillColor = rgb(0, 0, 0);
    Color LineColor = rgb(0, 0, 0);
    bool Pressed = false;  // drawn pressed: set while a mouse button is held on the shape
    void paint(cairo_t* cr) override;
    void paint_key(PaintKey& k) override;
    void on_pointer_button(bool down, int button, double x_px, double y_px) override;
    void copy_design_from(const ArrowShape& o);
};

// A frame (rectangle outline, optionally filled). The pointer passes through.
class FrameShape : public Control {
public:
    explicit FrameShape(std::string name, int index = -1) : Control(std::move(name), index) {}
    Color BorderColor = rgb(0, 0, 0);
    int BorderWidth = 1;
    bool FillOn = false;
    Color FillColor = rgb(0, 0, 0);
    bool passes_pointer() const override { return true; }
    void paint(cairo_t* cr) override;
    void paint_key(PaintKey& k) override;
    void copy_design_from(const FrameShape& o);
};

// A line from (X1, Y1) to (X2, Y2), twips in the container. The pointer passes through.
class LineShape : public Control {
public:
    explicit LineShape(std::string name, int index = -1) : Control(std::move(name), index) {}
    int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    Color BorderColor = rgb(0, 0, 0);
    int BorderWidth = 1;
    bool passes_pointer() const override { return true; }
    bool hit(double, double) const override { return false; }
    void paint(cairo_t* cr) override;
    void paint_key(PaintKey& k) override;
    void paint_bounds(double& x0, double& y0, double& x1, double& y1) const override;
    void copy_design_from(const LineShape& o);
};

// A rectangle with corners rounded to radius r, as the current path of cr.
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);

}  // namespace platform
