/*
 * Implements the one-line text box. Key and text events edit text_ only through set_Text, the one
 * place that cuts the text to MaxLength, asks the runtime to repaint and raises Change. Lengths
 * are counted in UTF-8 code points with the helpers below, so a multi-byte character is never
 * split. paint draws the text with Pango, plus a caret while the box holds the runtime's focus.
 */
#include "platform/text_box.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/labels.h"
#include "platform/runtime.h"

namespace platform {

namespace {

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
size_t sequence_length(unsigned char c) {
    // Lead bytes 0xF8 and above and continuation bytes 0x80 to 0xBF all count as one-byte stray
    // bytes, so a scan always moves forward.
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

// The first `most` code points of s (a cut sequence at the end is dropped).
std::string first_code_points(const std::string& s, size_t most) {
    size_t i = 0, n = 0;
    while (i < s.size() && n < most) {
        const size_t len = sequence_length(static_cast<unsigned char>(s[i]));
        // A sequence that runs past the end is dropped whole: asking for two code points of "a"
        // followed by a lone 0xC3 gives "a".
        if (i + len > s.size()) break;
        i += len;
        ++n;
    }
    return s.substr(0, i);
}

// Counts every byte that is not a continuation byte (10xxxxxx), so a stray byte counts as one code
// point.
size_t code_points(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The code point at the start of s (0 when empty).
int first_code_point(const std::string& s) {
    if (s.empty()) return 0;
    const unsigned char c = static_cast<unsigned char>(s[0]);
    const size_t len = std::min(sequence_length(c), s.size());
    if (len == 1) return c;
    // The lead byte keeps 7 - len payload bits: for "é" (C3 A9), len 2 gives 0xC3 & 0x1F = 3, then
    // (3 << 6) | 0x29 = 0xE9 = 233.
    int cp = c & (0x7F >> len);
    for (size_t i = 1; i < len; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return cp;
}

}  // namespace

TextBox::TextBox(std::string name, int index) : Control(std::move(name), index) { BackOpaque = true; }

void TextBox::set_Text(const std::string& text) {
    // The cut comes before the comparison, so setting an over-long text whose first MaxLength code
    // points equal the current text raises no Change.
    std::string t = first_code_points(text, MaxLength);
    if (t == text_) return;
    text_ = std::move(t);
    if (Runtime* rt = runtime()) rt->invalidate();
    if (Change) Change();
}

void TextBox::SetFocus() {
    if (Runtime* rt = runtime()) rt->set_focus(this);
}

bool TextBox::has_focus() const {
    const Runtime* rt = runtime();
    return rt && rt->focus() == this;
}

void TextBox::paint_key(PaintKey& k) {
    Control::paint_key(k);
    k.add(text_), k.add(FontName), k.add(FontSize), k.add(FontBold), k.add(uint32_t(ForeColor));
    k.add(has_focus());
}

void TextBox::on_pointer_button(bool down, int /*button*/, double, double) {
    if (down) SetFocus();
}

bool TextBox::on_key(int key_code, int /*shift*/) {
    // Enter is announced but never changes the text; returning true keeps it from the form's
    // KeyDown.
    constexpr int kEnter = 13, kKeypadEnter = 0x40000058, kBackspace = 8;
    if (key_code == kEnter || key_code == kKeypadEnter) {
        if (KeyPress) KeyPress(13);
        return true;
    }
    if (key_code == kBackspace) {
        if (KeyPress) KeyPress(8);
        if (!text_.empty()) {
            // Steps back over continuation bytes to the lead byte of the last code point; with a
            // single code point i reaches 0 and the text becomes empty.
            size_t i = text_.size() - 1;
            while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
            set_Text(text_.substr(0, i));
        }
        return true;
    }
    // Printable keys arrive as text; the box keeps them from the form.
    return key_code >= 32 && key_code < 127;
}

void TextBox::on_text(const std::string& utf8) {
    // One character at a time: each is announced, then appended while there is room.
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t len = std::min(sequence_length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const std::string ch = utf8.substr(i, len);
        i += len;
        const int cp = first_code_point(ch);
        // Control characters are skipped without a KeyPress; any other character is announced even
        // when the box is full and it is not appended.
        if (cp < 32 || cp == 127) continue;
        if (KeyPress) KeyPress(cp);
        // Each character goes through set_Text on its own, so text that arrives several characters
        // at once raises Change once per character.
        if (code_points(text_) < MaxLength) set_Text(text_ + ch);
    }
}

void TextBox::paint(cairo_t* cr) {
    const double w = Width / double(kTwipsPerPixel), h = Height / double(kTwipsPerPixel);
    if (BackOpaque) {
        cairo_set_source_rgb(cr, color_r(BackColor), color_g(BackColor), color_b(BackColor));
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
    }
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, map_font_family(FontName).c_str());
    pango_font_description_set_absolute_size(d, std::max(1.0, FontSize * 4.0 / 3.0) * PANGO_SCALE);
    pango_font_description_set_weight(d, FontBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    set_layout_text(layout, text_);
    int tw = 0, th = 0;
    pango_layout_get_pixel_size(layout, &tw, &th);
    // The end of a long text stays in view.
    const double x = std::min(2.0, w - 4.0 - tw), y = (h - th) / 2.0;
    cairo_set_source_rgb(cr, color_r(ForeColor), color_g(ForeColor), color_b(ForeColor));
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    if (has_focus()) {
        // The caret is a one-pixel bar just past the text's end. When the text is wider than the
        // box, x = w - 4 - tw puts that end 4 pixels from the right edge: w 100 and tw 150 give x
        // -54 and a caret at 97.
        cairo_rectangle(cr, x + tw + 1, std::max(1.0, y), 1, std::min(double(th), h - 2));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace platform
