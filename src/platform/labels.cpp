#include "platform/labels.h"

namespace platform {
Label::Label(std::string name, int index) : Control(std::move(name), index) {}
void Label::paint(cairo_t* cr) { Control::paint(cr); }
void Label::measure(double& w, double& h) const { w = h = 0; }
void Label::copy_design_from(const Label& o) { Control::copy_design_from(o); }
void CaptionLabel::paint(cairo_t* cr) { Label::paint(cr); }
void CaptionLabel::copy_design_from(const CaptionLabel& o) { Label::copy_design_from(o); }
}  // namespace platform
