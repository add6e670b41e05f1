/*
 * Measures and draws label text with Pango on cairo. Font names are mapped to installed families,
 * point sizes become pixels, and text is cleaned before layout. A Label with AutoSize fits its
 * Width and Height to its caption, and caches the last measurement under a key built from the
 * caption, font and wrap width. Painting draws an optional outline or shadow in the effect colour,
 * then the caption in ForeColor on top; CaptionLabel only chooses which effect. The same inputs
 * feed paint_key.
 */
#include "platform/labels.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/richtext/document.h"
#include "platform/strings.h"

namespace platform {

namespace {

// Negative sizes count as 0 and the result is never below 1 pixel; for example, 12 pt becomes 16
// px.
PangoFontDescription* make_font(const std::string& name, double size_pt, bool bold, bool italic) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, map_font_family(name).c_str());
    // 96 dots per inch: a point is 4/3 of a pixel.
    double px = std::max(size_pt, 0.0) * 4.0 / 3.0;
    // The absolute size is given in Pango units, hence the PANGO_SCALE factor.
    pango_font_description_set_absolute_size(d, std::max(1.0, px) * PANGO_SCALE);
    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

// The caller owns the returned layout and must g_object_unref it. A wrap width of 0 or less leaves
// the lines unwrapped.
PangoLayout* make_layout(cairo_t* cr, const std::string& text, const std::string& font, double size_pt, bool bold,
                         bool italic, double wrap_width_px) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* d = make_font(font, size_pt, bold, italic);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    set_layout_text(layout, text);
    if (wrap_width_px > 0) {
        pango_layout_set_width(layout, int(wrap_width_px * PANGO_SCALE));
        // WORD_CHAR breaks inside a word only when that word alone is wider than the wrap width.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    return layout;
}

// Runs f with a scratch cairo context for measuring (same kind of surface as the frame).
template <typename F>
void with_scratch(F f) {
    // A 1x1 surface is enough because only the layout's metrics are read and nothing is drawn.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(s);
    f(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

void set_colour(cairo_t* cr, Color c) { cairo_set_source_rgb(cr, color_r(c), color_g(c), color_b(c)); }

}  // namespace

void set_layout_text(PangoLayout* layout, std::string_view text) {
    // Pango's layout needs valid UTF-8, so the text goes through clean_utf8 and is passed with its
    // explicit length.
    const std::string valid = richtext::clean_utf8(std::string(text));
    pango_layout_set_text(layout, valid.data(), int(valid.size()));
}

// Matching ignores case and trailing spaces, so "Arial " maps to Liberation Sans. An unknown name
// is returned unchanged in its original case, and the empty name falls back to Liberation Sans.
std::string map_font_family(const std::string& font_name) {
    std::string n = lower(font_name);
    while (!n.empty() && n.back() == ' ') n.pop_back();
    if (n == "arial" || n == "ms sans serif" || n == "helvetica") return "Liberation Sans";
    if (n == "times new roman" || n == "times") return "Liberation Serif";
    if (n == "courier new" || n == "courier") return "Liberation Mono";
    return font_name.empty() ? "Liberation Sans" : font_name;
}

void measure_text(const std::string& text, const std::string& font_name, double size_pt, bool bold, bool italic,
                  double wrap_width_px, double& w_px, double& h_px) {
    with_scratch([&](cairo_t* cr) {
        PangoLayout* layout = make_layout(cr, text, font_name, size_pt, bold, italic, wrap_width_px);
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        g_object_unref(layout);
        w_px = w;
        h_px = h;
    });
}

Label::Label(std::string name, int index) : Control(std::move(name), index) {}

// Zero means no wrapping, which lets an autosized label without WordWrap grow to fit its text.
// Otherwise the text wraps at the label's Width converted from twips to pixels.
double Label::wrap_width_px() const {
    if (AutoSize && !WordWrap) return 0;
    return std::max(0.0, Width / double(kTwipsPerPixel));
}

void Label::measure(double& w_px, double& h_px) const {
    measure_text(Caption, FontName, FontSize, FontBold, FontItalic, wrap_width_px(), w_px, h_px);
}

void Label::set_Caption(const std::string& text) {
    Caption = text;
    apply_autosize();
}

void Label::apply_autosize() {
    if (!AutoSize) return;
    // Measured again only when the text, its font or its wrapping changed.
    PaintKey in;
    in.add(Caption), in.add(FontName), in.add(FontSize), in.add(FontBold), in.add(FontItalic), in.add(WordWrap);
    in.add(wrap_width_px());
    // The measured_key_ == 0 test forces a first measurement even if a computed key happens to
    // equal 0.
    if (in.value() != measured_key_ || measured_key_ == 0) {
        measure(measured_w_, measured_h_);
        measured_key_ = in.value();
    }
    double w = measured_w_, h = measured_h_;
    // With WordWrap the width stays as set and only the height follows the wrapped text. Both
    // sizes round up to whole pixels before converting back to twips.
    if (!WordWrap) Width = int32_t(std::ceil(w)) * kTwipsPerPixel;
    Height = int32_t(std::ceil(h)) * kTwipsPerPixel;
}

void Label::paint_text(cairo_t* cr, TextEffect effect, Color effect_color) {
    // Fitting runs first so the clip rectangle and the alignment use the current size.
    apply_autosize();
    Control::paint(cr);
    if (Caption.empty()) return;
    double w = Width / double(kTwipsPerPixel), h = Height / double(kTwipsPerPixel);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    double wrap = wrap_width_px();
    PangoLayout* layout = make_layout(cr, Caption, FontName, FontSize, FontBold, FontItalic, wrap);
    PangoAlignment align = Alignment == 1 ? PANGO_ALIGN_RIGHT : Alignment == 2 ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(layout, align);
    double x = 0;
    // A wrapped layout aligns lines within its own width. An unwrapped one is only as wide as its
    // text, so alignment is done by shifting x; for example, width 100 with 60 px of text centred
    // gives x = 20.
    if (wrap <= 0) {
        // Unwrapped text: place its widest line inside the label's width.
        int tw = 0, th = 0;
        pango_layout_get_pixel_size(layout, &tw, &th);
        if (Alignment == 1) x = w - tw;
        if (Alignment == 2) x = (w - tw) / 2;
    }
    // The effect is drawn beneath the caption: the outline strokes the glyph outlines 2 px wide,
    // and the shadow is offset 1 px right and down.
    switch (effect) {
        case kEffectOutline:
            cairo_move_to(cr, x, 0);
            pango_cairo_layout_path(cr, layout);
            cairo_set_line_width(cr, 2.0);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            set_colour(cr, effect_color);
            cairo_stroke(cr);
            break;
        case kEffectShadow:
            cairo_move_to(cr, x + 1, 1);
            set_colour(cr, effect_color);
            pango_cairo_show_layout(cr, layout);
            break;
        case kEffectNone:
            break;
    }
    cairo_move_to(cr, x, 0);
    set_colour(cr, ForeColor);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

void Label::paint(cairo_t* cr) { paint_text(cr, kEffectNone, 0); }

// Fitting runs first, as painting does, so the key comes from the same state that paint will draw.
void Label::paint_key(PaintKey& k) {
    apply_autosize();
    Control::paint_key(k);
    k.add(Caption), k.add(FontName), k.add(FontSize), k.add(FontBold), k.add(FontItalic);
    k.add(uint32_t(ForeColor)), k.add(int32_t(Alignment)), k.add(WordWrap), k.add(AutoSize);
}

void CaptionLabel::paint_key(PaintKey& k) {
    Label::paint_key(k);
    k.add(int32_t(EffectOn)), k.add(int32_t(EffectStyle)), k.add(uint32_t(EffectColor));
}

void Label::copy_design_from(const Label& o) {
    Control::copy_design_from(o);
    Caption = o.Caption;
    FontName = o.FontName;
    FontSize = o.FontSize;
    FontBold = o.FontBold;
    FontItalic = o.FontItalic;
    ForeColor = o.ForeColor;
    Alignment = o.Alignment;
    WordWrap = o.WordWrap;
    AutoSize = o.AutoSize;
}

void CaptionLabel::paint(cairo_t* cr) {
    // EffectOn 0 gives no effect; otherwise EffectStyle 1 gives an outline and any other value
    // gives a shadow.
    TextEffect e = EffectOn == 0 ? kEffectNone : EffectStyle == 1 ? kEffectOutline : kEffectShadow;
    paint_text(cr, e, EffectColor);
}

void CaptionLabel::copy_design_from(const CaptionLabel& o) {
    Label::copy_design_from(o);
    EffectOn = o.EffectOn;
    EffectStyle = o.EffectStyle;
    EffectColor = o.EffectColor;
}

}  // namespace platform
