#pragma once
#include <string>

#include "platform/control.h"

namespace platform {

// A text label drawn with Pango. CaptionLabel adds the effect switch (a
// highlighted look with a second colour).
class Label : public Control {
public:
    explicit Label(std::string name, int index = -1);

    std::string Caption;
    std::string FontName = "Arial";
    double FontSize = 8.25;  // points
    bool FontBold = false;
    bool FontItalic = false;
    Color ForeColor = rgb(0, 0, 0);
    int Alignment = 0;  // 0 left, 1 right, 2 centre
    bool WordWrap = false;
    bool AutoSize = false;  // the label grows to its text
    // BackOpaque (from Control) false: transparent back.

    void paint(cairo_t* cr) override;
    // Width and height in pixels that the caption takes with the current font.
    void measure(double& w_px, double& h_px) const;
    void copy_design_from(const Label& o);
};

class CaptionLabel : public Label {
public:
    explicit CaptionLabel(std::string name, int index = -1) : Label(std::move(name), index) {}
    int EffectOn = 0;
    int EffectStyle = 0;
    Color EffectColor = rgb(255, 255, 255);
    void paint(cairo_t* cr) override;
    void copy_design_from(const CaptionLabel& o);
};

}  // namespace platform
