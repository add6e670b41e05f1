#include "platform/shapes.h"

namespace platform {
ArrowShape::ArrowShape(std::string name, int index) : Control(std::move(name), index) {}
void ArrowShape::paint(cairo_t* cr) { Control::paint(cr); }
void ArrowShape::copy_design_from(const ArrowShape& o) { Control::copy_design_from(o); }
void FrameShape::paint(cairo_t*) {}
void FrameShape::copy_design_from(const FrameShape& o) { Control::copy_design_from(o); }
void LineShape::paint(cairo_t*) {}
void LineShape::copy_design_from(const LineShape& o) { Control::copy_design_from(o); }
}  // namespace platform
