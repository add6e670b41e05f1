#include "platform/message_form.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/desktop_services.h"
#include "platform/runtime.h"

namespace platform {

namespace {

constexpr double kPad = 14, kCaptionH = 22, kButtonW = 80, kButtonH = 24;
constexpr int kKeyReturn = 13, kKeyEscape = 27, kKeySpace = 32;

PangoLayout* layout_for(cairo_t* cr, const std::string& text, double size_px, bool bold, double wrap_px) {
    PangoLayout* l = pango_cairo_create_layout(cr);
    PangoFontDescription* d = pango_font_description_from_string("Liberation Sans");
    pango_font_description_set_absolute_size(d, size_px * PANGO_SCALE);
    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(l, d);
    pango_font_description_free(d);
    pango_layout_set_text(l, text.c_str(), -1);
    if (wrap_px > 0) {
        pango_layout_set_width(l, int(wrap_px * PANGO_SCALE));
        pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
    }
    return l;
}

double text_height(const std::string& text, double wrap_px) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(s);
    PangoLayout* l = layout_for(cr, text, 13, false, wrap_px);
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
    BackColor = rgb(240, 240, 240);
    w_ = std::clamp(screen_w - 40.0, 160.0, 420.0);
    text_h_ = std::min(text_height(text_, w_ - 2 * kPad), std::max(20.0, screen_h - 120.0));
    h_ = kCaptionH + kPad + text_h_ + kPad + kButtonH + kPad;
    bw_ = kButtonW, bh_ = kButtonH;
    bx_ = (w_ - bw_) / 2, by_ = h_ - kPad - bh_;
    // Centred on the screen, in whole pixels.
    const double left = std::floor((screen_w - w_) / 2), top = std::floor((screen_h - h_) / 2);
    Move(int32_t(left * kTwipsPerPixel), int32_t(top * kTwipsPerPixel), int32_t(std::ceil(w_) * kTwipsPerPixel),
         int32_t(std::ceil(h_) * kTwipsPerPixel));
    Caption = title_;
    MouseDown = [this](int button, int, float x, float y) {
        if (button == kLeftButton) pressed_ = on_button(x / kTwipsPerPixel, y / kTwipsPerPixel);
        repaint();
    };
    MouseUp = [this](int button, int, float x, float y) {
        if (button != kLeftButton) return;
        bool close = pressed_ && on_button(x / kTwipsPerPixel, y / kTwipsPerPixel);
        pressed_ = false;
        repaint();
        if (close) Hide();
    };
    KeyDown = [this](int key, int) {
        if (key == kKeyReturn || key == kKeyEscape || key == kKeySpace) Hide();
    };
}

bool MessageForm::on_button(double x, double y) const { return x >= bx_ && x < bx_ + bw_ && y >= by_ && y < by_ + bh_; }

void MessageForm::run(Runtime& rt) {
    attach(rt);
    ShowModal();
    // A quit request ends the wait with the box still up: it goes too.
    if (is_shown()) Hide();
}

void MessageForm::paint(cairo_t* cr) {
    Form::paint(cr);
    // Frame and caption bar.
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, w_ - 1, h_ - 1);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.18, 0.25, 0.45);
    cairo_rectangle(cr, 1, 1, w_ - 2, kCaptionH - 1);
    cairo_fill(cr);
    PangoLayout* l = layout_for(cr, title_, 12, true, w_ - 2 * kPad);
    pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, kPad / 2, 4);
    pango_cairo_show_layout(cr, l);
    g_object_unref(l);
    // The text.
    cairo_save(cr);
    cairo_rectangle(cr, kPad, kCaptionH + kPad, w_ - 2 * kPad, text_h_);
    cairo_clip(cr);
    l = layout_for(cr, text_, 13, false, w_ - 2 * kPad);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, kPad, kCaptionH + kPad);
    pango_cairo_show_layout(cr, l);
    g_object_unref(l);
    cairo_restore(cr);
    // The OK button.
    double inset = pressed_ ? 1 : 0;
    cairo_set_source_rgb(cr, pressed_ ? 0.8 : 0.9, pressed_ ? 0.8 : 0.9, pressed_ ? 0.8 : 0.9);
    cairo_rectangle(cr, bx_ + 0.5 + inset, by_ + 0.5 + inset, bw_ - 1, bh_ - 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_stroke(cr);
    l = layout_for(cr, "OK", 13, false, 0);
    int tw = 0, th = 0;
    pango_layout_get_pixel_size(l, &tw, &th);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, bx_ + inset + (bw_ - tw) / 2, by_ + inset + (bh_ - th) / 2);
    pango_cairo_show_layout(cr, l);
    g_object_unref(l);
}

Picture draw_message_box_picture(int width, int height, const std::string& text,
                                 const std::vector<DrawnButton>& buttons) {
    Picture pic = make_picture(std::max(width, 1), std::max(height, 1));
    cairo_t* cr = cairo_create(pic->surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
    cairo_stroke(cr);
    // The text fills the room above the highest button.
    int top_of_buttons = height;
    for (const DrawnButton& b : buttons) top_of_buttons = std::min(top_of_buttons, b.y1);
    PangoLayout* l = layout_for(cr, text, 15, false, width - 2 * kPad);
    pango_layout_set_alignment(l, PANGO_ALIGN_CENTER);
    int tw = 0, th = 0;
    pango_layout_get_pixel_size(l, &tw, &th);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, kPad, std::max(kPad / 2, (top_of_buttons - th) / 2.0));
    pango_cairo_show_layout(cr, l);
    g_object_unref(l);
    for (const DrawnButton& b : buttons) {
        const double bw = b.x2 - b.x1 + 1, bh = b.y2 - b.y1 + 1;
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        cairo_rectangle(cr, b.x1 + 0.5, b.y1 + 0.5, bw - 1, bh - 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
        cairo_stroke(cr);
        l = layout_for(cr, b.caption, 13, false, 0);
        pango_layout_get_pixel_size(l, &tw, &th);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, b.x1 + (bw - tw) / 2, b.y1 + (bh - th) / 2);
        pango_cairo_show_layout(cr, l);
        g_object_unref(l);
    }
    cairo_destroy(cr);
    cairo_surface_flush(pic->surface);
    return pic;
}

// ---- SystemDesktop ----

void SystemDesktop::show_message(const std::string& text, const std::string& title) {
    if (rt_.loop().quit_requested()) return;  // the program is ending: nobody would see it
    MessageForm box(text, title, rt_.screen_width_px(), rt_.screen_height_px());
    box.run(rt_);
}

}  // namespace platform
