#pragma once
#include <string>
#include <string_view>

#include "platform/control.h"

typedef struct _PangoLayout PangoLayout;

namespace platform {

// Gives a layout its text. A title's texts and names may hold bytes that are
// not UTF-8: each becomes U+FFFD (as in the text cards), never a warning of Pango's.
void set_layout_text(PangoLayout* layout, std::string_view text);

// The font family that draws a font name of the titles: the Windows names map
// to their metric-compatible Liberation fonts (case-insensitive); any other
// name goes to fontconfig as it is.
std::string map_font_family(const std::string& font_name);

// Size in pixels of a text drawn with a font; wrap_width_px > 0 wraps words
// at that width. Text may hold line breaks.
void measure_text(const std::string& text, const std::string& font_name, double size_pt, bool bold, bool italic,
                  double wrap_width_px, double& w_px, double& h_px);

// A text label drawn with Pango. The text starts at the top; Alignment places
// each line inside the label's width.
//
// Sizing: AutoSize with WordWrap off makes the label as wide and high as its
// text (no wrapping); AutoSize with WordWrap on keeps the width, wraps the
// text inside it and makes the label as high as the text; without AutoSize
// the label keeps its size, wraps inside its width and clips what does not fit.
// The automatic size is applied by set_Caption, apply_autosize and paint.
class Label : public Control {
public:
    explicit Label(std::string name, int index = -1);

    std::string Caption;
    std::string FontName = "Arial";
    double FontSize = 8.25;  // points: 1 pt = 4/3 px
    bool FontBold = false;
    bool FontItalic = false;
    Color ForeColor = rgb(0, 0, 0);
    int Alignment = 0;  // 0 left, 1 right, 2 centre
    bool WordWrap = false;
    bool AutoSize = false;  // the label grows to its text
    // BackOpaque (from Control) false: transparent back.

    // Sets the caption and applies the automatic size.
    void set_Caption(const std::string& text);
    // Resizes an AutoSize label to its text now (after a change of caption or font).
    void apply_autosize();

    void paint(cairo_t* cr) override;
    void paint_key(PaintKey& k) override;
    // Width and height in pixels that the caption takes with the current font
    // (wrapped at the label's width when the label wraps).
    void measure(double& w_px, double& h_px) const;
    void copy_design_from(const Label& o);

protected:
    // Width in pixels at which the text wraps, 0 for none.
    double wrap_width_px() const;
    enum TextEffect { kEffectNone, kEffectOutline, kEffectShadow };
    void paint_text(cairo_t* cr, TextEffect effect, Color effect_color);

private:
    // The size last measured for AutoSize and what it was measured from.
    uint64_t measured_key_ = 0;
    double measured_w_ = 0, measured_h_ = 0;
};

// A label with an effect switch. EffectOn 0: plain. EffectOn 1: EffectStyle 1
// is the highlighted look, an outline of the letters in EffectColor; any other
// style draws a shadow one pixel down and right in EffectColor.
class CaptionLabel : public Label {
public:
    explicit CaptionLabel(std::string name, int index = -1) : Label(std::move(name), index) {}
    int EffectOn = 0;
    int EffectStyle = 0;
    Color EffectColor = rgb(255, 255, 255);
    void paint(cairo_t* cr) override;
    void paint_key(PaintKey& k) override;
    void copy_design_from(const CaptionLabel& o);
};

}  // namespace platform
