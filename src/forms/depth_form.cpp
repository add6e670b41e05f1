#include "forms/depth_form.h"

#include <cairo.h>

namespace forms {

DepthForm::DepthForm() : platform::Form("approfondimento") {
    BackColor = platform::rgb(255, 250, 235);
    add_child(&testo);
}

// The guide's frame around the text: a deep terracotta edge and a gold line
// inside it, as on the guide's message boxes; the text lies within the margin.
void DepthForm::paint(cairo_t* cr) {
    platform::Form::paint(cr);
    const double w = Width / 15.0, h = Height / 15.0;
    if (w < 12 || h < 12) return;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.478, 0.180, 0.102);
    cairo_set_line_width(cr, 3);
    cairo_rectangle(cr, 1.5, 1.5, w - 3, h - 3);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.788, 0.635, 0.153);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 5.5, 5.5, w - 11, h - 11);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace forms
