/*
 * Draws and runs the guide's own modal message box, and paints a stand-alone picture of a message
 * box in the same parchment-and-terracotta look. The MessageForm constructor measures the wrapped
 * text once, then sizes the box and its OK button from that height and centres the box on the
 * screen. It also wires mouse and key handlers that hide the box; paint then redraws everything
 * from the stored sizes. SystemDesktop::show_message chooses between this box, a window of the
 * display's own and a line on standard error. draw_message_box_picture shares only the colours and
 * the layout helper.
 */
#include "platform/message_form.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/desktop_services.h"
#include "platform/display_message.h"
#include "platform/labels.h"
#include "platform/runtime.h"
#include "platform/shapes.h"

namespace platform {

namespace {

// The guide's own boxes: parchment with a dark terracotta frame and a gold
// line inside it, the message in a bold serif, a terracotta button with a
// gold edge and a cream caption.
constexpr double kPad = 18, kButtonW = 69, kButtonH = 19, kTextPx = 16;
// Key codes that close the box in the KeyDown handler: Return, Escape and Space.
constexpr int kKeyReturn = 13, kKeyEscape = 27, kKeySpace = 32;
struct Rgb {
    double r, g, b;
};
// Cairo colour components from 0 to 1; kParchment is the form's BackColor rgb(244, 234, 213)
// divided by 255 (244 / 255 = 0.957).
constexpr Rgb kParchment{0.957, 0.918, 0.835}, kParchmentDark{0.910, 0.827, 0.663};
constexpr Rgb kTerracotta{0.710, 0.325, 0.184}, kTerracottaDeep{0.478, 0.180, 0.102};
constexpr Rgb kGold{0.788, 0.635, 0.153}, kInk{0.231, 0.165, 0.102}, kCream{0.996, 0.973, 0.918};

void set(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// Always bold; the family string is parsed as a Pango font description and sized in absolute
// pixels. A wrap_px above 0 wraps words, breaking inside a word when needed, and centres each
// line; 0 leaves one block that breaks only at line feeds. The caller owns the layout and must
// unref it.
PangoLayout* layout_for(cairo_t* cr, const std::string& text, const char* family, double size_px, double wrap_px) {
    PangoLayout* l = pango_cairo_create_layout(cr);
    PangoFontDescription* d = pango_font_description_from_string(family);
    pango_font_description_set_absolute_size(d, size_px * PANGO_SCALE);
    pango_font_description_set_weight(d, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(l, d);
    pango_font_description_free(d);
    set_layout_text(l, text);
    if (wrap_px > 0) {
        pango_layout_set_width(l, int(wrap_px * PANGO_SCALE));
        pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(l, PANGO_ALIGN_CENTER);
    }
    return l;
}

PangoLayout* message_layout(cairo_t* cr, const std::string& text, double wrap_px) {
    return layout_for(cr, text, "Liberation Serif", kTextPx, wrap_px);
}

// Measures on a throwaway 1x1 surface because the constructor has no cairo context yet; only the
// height of the wrapped text is returned.
double text_height(const std::string& text, double wrap_px) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(s);
    PangoLayout* l = message_layout(cr, text, wrap_px);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(l, &w, &h);
    g_object_unref(l);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return h;
}

}  // namespace

MessageForm::MessageForm(const std::string& text, const std::string& title, int screen_w, int screen_h)
    : Form("messagebox"), text_(text), title_(title) {
    BackColor = rgb(244, 234, 213);
    // The box is 40 px narrower than the screen but between 160 and 432: a 640 px screen gives
    // 432, a 180 px screen gives 160.
    w_ = std::clamp(screen_w - 40.0, 160.0, 432.0);
    // A long text is cut to what fits the screen: on a 480 px screen at most 380 px; paint clips
    // the rest.
    text_h_ = std::min(text_height(text_, w_ - 2 * kPad), std::max(20.0, screen_h - 100.0));
    // Never under 119 px: one line of about 19 px gives 18 + 19 + 18 + 19 + 18 = 92, so 119.
    h_ = std::max(119.0, kPad + text_h_ + kPad + kButtonH + kPad);
    bw_ = kButtonW, bh_ = kButtonH;
    // With w_ = 432 the button's left edge is floor(181.5) = 181; its bottom sits one pad above
    // the box's bottom.
    bx_ = std::floor((w_ - bw_) / 2), by_ = h_ - kPad - bh_;
    // Centred on the screen, in whole pixels.
    const double left = std::floor((screen_w - w_) / 2), top = std::floor((screen_h - h_) / 2);
    // Move takes twips; the size is first rounded up to whole pixels.
    Move(int32_t(left * kTwipsPerPixel), int32_t(top * kTwipsPerPixel), int32_t(std::ceil(w_) * kTwipsPerPixel),
         int32_t(std::ceil(h_) * kTwipsPerPixel));
    // The window's caption; the box itself, as the guide's other boxes, shows none.
    Caption = title_;
    // Mouse positions arrive in twips and are turned into pixels; only a left press on the button
    // marks it pressed, and every press repaints.
    MouseDown = [this](int button, int, float x, float y) {
        if (button == kLeftButton) pressed_ = on_button(x / kTwipsPerPixel, y / kTwipsPerPixel);
        repaint();
    };
    MouseUp = [this](int button, int, float x, float y) {
        if (button != kLeftButton) return;
        // The box closes only when both the press and the release fell on the button; releasing
        // elsewhere cancels the press.
        bool close = pressed_ && on_button(x / kTwipsPerPixel, y / kTwipsPerPixel);
        pressed_ = false;
        repaint();
        if (close) Hide();
    };
    KeyDown = [this](int key, int) {
        if (key == kKeyReturn || key == kKeyEscape || key == kKeySpace) Hide();
    };
}

// Half-open: the pixel at bx_ + bw_ is outside.
bool MessageForm::on_button(double x, double y) const { return x >= bx_ && x < bx_ + bw_ && y >= by_ && y < by_ + bh_; }

void MessageForm::run(Runtime& rt) {
    attach(rt);
    ShowModal();
    // A quit request ends the wait with the box still up: it goes too.
    if (is_shown()) Hide();
}

void MessageForm::paint(cairo_t* cr) {
    Form::paint(cr);
    // Parchment, the frame and the gold line inside it.
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, h_);
    cairo_pattern_add_color_stop_rgb(shade, 0, kParchment.r, kParchment.g, kParchment.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, kParchmentDark.r, kParchmentDark.g, kParchmentDark.b);
    cairo_set_source(cr, shade);
    cairo_rectangle(cr, 0, 0, w_, h_);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    set(cr, kTerracottaDeep);
    cairo_set_line_width(cr, 3);
    cairo_rectangle(cr, 1.5, 1.5, w_ - 3, h_ - 3);
    cairo_stroke(cr);
    set(cr, kGold);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 5.5, 5.5, w_ - 11, h_ - 11);
    cairo_stroke(cr);
    // The message, centred in the space above the button.
    cairo_save(cr);
    // The text is centred in the room above the button less half a pad. With h_ = 119, by_ = 82
    // and room = 64; a 19 px text gives (64 - 9 - 19) / 2 = 18, so ty = 36.
    const double room = by_ - kPad;
    const double ty = kPad + std::max(0.0, (room - kPad / 2 - text_h_) / 2);
    // The clip keeps a text taller than its room from running over the button.
    cairo_rectangle(cr, kPad, kPad, w_ - 2 * kPad, std::max(0.0, by_ - kPad));
    cairo_clip(cr);
    PangoLayout* l = message_layout(cr, text_, w_ - 2 * kPad);
    set(cr, kInk);
    cairo_move_to(cr, kPad, ty);
    pango_cairo_show_layout(cr, l);
    g_object_unref(l);
    cairo_restore(cr);
    // The OK button.
    const double inset = pressed_ ? 1 : 0;
    // The 0.75 inset keeps the 1.5 px edge inside the button's rectangle.
    rounded_rect(cr, bx_ + 0.75 + inset, by_ + 0.75 + inset, bw_ - 1.5, bh_ - 1.5, 5);
    set(cr, pressed_ ? kTerracottaDeep : kTerracotta);
    cairo_fill_preserve(cr);
    set(cr, kGold);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    l = layout_for(cr, "OK", "Liberation Sans", 12, 0);
    int tw = 0, th = 0;
    pango_layout_get_pixel_size(l, &tw, &th);
    set(cr, kCream);
    cairo_move_to(cr, bx_ + inset + (bw_ - tw) / 2, by_ + inset + (bh_ - th) / 2);
    pango_cairo_show_layout(cr, l);
    g_object_unref(l);
}

Picture draw_message_box_picture(int width, int height, const std::string& text,
                                 const std::vector<DrawnButton>& buttons) {
    // Drawn in the colours of the guide's own message box.
    Picture pic = make_picture(std::max(width, 1), std::max(height, 1));
    cairo_t* cr = cairo_create(pic->surface);
    set(cr, kParchment);
    cairo_paint(cr);
    set(cr, kTerracotta);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 1, 1, width - 2, height - 2);
    cairo_stroke(cr);
    // The text fills the room above the highest button.
    int top_of_buttons = height;
    // The text's room ends at the highest button top; with no buttons it is the whole height.
    for (const DrawnButton& b : buttons) top_of_buttons = std::min(top_of_buttons, b.y1);
    PangoLayout* l = layout_for(cr, text, "Liberation Serif", 15, width - 2 * kPad);
    int tw = 0, th = 0;
    pango_layout_get_pixel_size(l, &tw, &th);
    set(cr, kInk);
    // Centred above the buttons but never above half a pad: top 100 and a 40 px text give y = 30.
    cairo_move_to(cr, kPad, std::max(kPad / 2, (top_of_buttons - th) / 2.0));
    pango_cairo_show_layout(cr, l);
    g_object_unref(l);
    for (const DrawnButton& b : buttons) {
        // Bounds are inclusive, so x1 = 10 and x2 = 79 give 70 pixels.
        const double bw = b.x2 - b.x1 + 1, bh = b.y2 - b.y1 + 1;
        set(cr, kTerracotta);
        cairo_rectangle(cr, b.x1, b.y1, bw, bh);
        cairo_fill(cr);
        l = layout_for(cr, b.caption, "Liberation Sans", 13, 0);
        pango_layout_get_pixel_size(l, &tw, &th);
        set(cr, kCream);
        cairo_move_to(cr, b.x1 + (bw - tw) / 2, b.y1 + (bh - th) / 2);
        pango_cairo_show_layout(cr, l);
        g_object_unref(l);
    }
    cairo_destroy(cr);
    // Flushes the surface so that its pixels hold all the drawing before the picture is used.
    cairo_surface_flush(pic->surface);
    return pic;
}

// ---- SystemDesktop ----

void SystemDesktop::show_message(const std::string& text, const std::string& title) {
    if (rt_.loop().quit_requested()) return;  // the program is ending: nobody would see it
    // Headless runs always take the MessageForm path; only a run with a display and no window
    // falls back.
    if (!rt_.options().headless && !rt_.has_window()) {
        // A display that cannot show the guide's window shows the box in one of its own.
        if (!show_display_message(text, title)) std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return;
    }
    MessageForm box(text, title, rt_.screen_width_px(), rt_.screen_height_px());
    box.run(rt_);
}

}  // namespace platform
