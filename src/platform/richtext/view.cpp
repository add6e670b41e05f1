#include "platform/richtext/view.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace platform::richtext {

namespace {
constexpr double kScale = PANGO_SCALE;
// Selection highlight.
constexpr double kSelR = 0.20, kSelG = 0.55, kSelB = 1.0, kSelA = 0.55;

guint16 channel(double v) { return static_cast<guint16>(std::lround(v * 65535.0)); }

void insert_attr(PangoAttrList* list, PangoAttribute* a, int start, int end) {
    a->start_index = static_cast<guint>(start);
    a->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, a);
}

PangoFontDescription* font_of(const Style& s) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, s.font_name.c_str());
    pango_font_description_set_size(d, std::max(1, int(std::lround(s.font_size * kScale))));
    pango_font_description_set_weight(d, s.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, s.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}
}  // namespace

View::View(const Document& doc) : doc_(doc) {
    context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
    // Twips are 1/1440 inch and a pixel is 15 twips: 96 pixels per inch.
    pango_cairo_context_set_resolution(context_, 96.0);
    // Unhinted metrics: what is measured is what is painted on any surface.
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, fo);
    cairo_font_options_destroy(fo);
}

View::~View() {
    drop_lines();
    g_object_unref(context_);
}

void View::drop_lines() {
    for (Line& l : lines_)
        if (l.layout) g_object_unref(l.layout);
    lines_.clear();
}

void View::set_width(double px) {
    if (px == width_) return;
    width_ = px;
    for (Line& l : lines_) l.dirty = true;
    any_dirty_ = true;
}

void View::text_changed() {
    lines_valid_ = false;
    any_dirty_ = true;
}

void View::styles_changed(int32_t start, int32_t end) {
    if (!lines_valid_ || lines_.empty()) return;
    int a = line_for_pos(start), b = line_for_pos(std::max(start, end - 1));
    for (int i = a; i <= b; ++i) lines_[i].dirty = true;
    any_dirty_ = true;
}

void View::build(Line& l) {
    const std::u32string& text = doc_.text();
    int32_t len = l.end - l.start;
    std::string utf8;
    utf8.reserve(size_t(len) + 8);
    l.byte_of.resize(size_t(len) + 1);
    for (int32_t i = 0; i < len; ++i) {
        l.byte_of[i] = int32_t(utf8.size());
        char32_t c = text[l.start + i];
        utf8 += encode_utf8(std::u32string_view(&c, 1));
    }
    l.byte_of[len] = int32_t(utf8.size());

    if (!l.layout) l.layout = pango_layout_new(context_);
    pango_layout_set_text(l.layout, utf8.data(), int(utf8.size()));
    // The line's own font gives an empty line its height.
    PangoFontDescription* base = font_of(doc_.style_at(l.start));
    pango_layout_set_font_description(l.layout, base);
    pango_font_description_free(base);

    PangoAttrList* attrs = pango_attr_list_new();
    const auto& runs = doc_.runs();
    auto it = std::upper_bound(runs.begin(), runs.end(), l.start, [](int32_t p, const Run& r) { return p < r.start; });
    if (it != runs.begin()) --it;
    for (; it != runs.end() && it->start < l.end; ++it) {
        int32_t rs = std::max(it->start, l.start);
        int32_t re = std::next(it) == runs.end() ? l.end : std::min(std::next(it)->start, l.end);
        if (re <= rs) continue;
        int bs = l.byte_of[rs - l.start], be = l.byte_of[re - l.start];
        const Style& s = it->style;
        insert_attr(attrs, pango_attr_family_new(s.font_name.c_str()), bs, be);
        insert_attr(attrs, pango_attr_size_new(std::max(1, int(std::lround(s.font_size * kScale)))), bs, be);
        insert_attr(attrs, pango_attr_weight_new(s.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL), bs, be);
        insert_attr(attrs, pango_attr_style_new(s.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL), bs, be);
        insert_attr(
            attrs,
            pango_attr_foreground_new(channel(color_r(s.color)), channel(color_g(s.color)), channel(color_b(s.color))),
            bs, be);
    }
    pango_layout_set_attributes(l.layout, attrs);
    pango_attr_list_unref(attrs);

    pango_layout_set_wrap(l.layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(l.layout, width_ > 0 ? int(width_ * kScale) : -1);
    PangoRectangle logical;
    pango_layout_get_extents(l.layout, nullptr, &logical);
    l.h = logical.height / kScale;
    l.dirty = false;
}

void View::ensure() {
    if (!lines_valid_) {
        drop_lines();
        const std::u32string& text = doc_.text();
        int32_t start = 0;
        for (int32_t i = 0; i < int32_t(text.size()); ++i) {
            if (text[i] == U'\n') {
                Line l;
                l.start = start, l.end = i;
                lines_.push_back(std::move(l));
                start = i + 1;
            }
        }
        Line last;
        last.start = start, last.end = int32_t(text.size());
        lines_.push_back(std::move(last));
        lines_valid_ = true;
        any_dirty_ = true;
    }
    if (!any_dirty_) return;
    double y = 0;
    for (Line& l : lines_) {
        if (l.dirty) build(l);
        l.y = y;
        y += l.h;
    }
    height_ = y;
    any_dirty_ = false;
}

double View::height() {
    ensure();
    return height_;
}

int View::line_count() {
    ensure();
    return int(lines_.size());
}

int View::line_for_pos(int32_t pos) const {
    auto it = std::upper_bound(lines_.begin(), lines_.end(), pos, [](int32_t p, const Line& l) { return p < l.start; });
    return it == lines_.begin() ? 0 : int(it - lines_.begin()) - 1;
}

int View::line_for_y(double y) const {
    auto it = std::upper_bound(lines_.begin(), lines_.end(), y, [](double v, const Line& l) { return v < l.y; });
    return it == lines_.begin() ? 0 : int(it - lines_.begin()) - 1;
}

int32_t View::pos_of_byte(const Line& l, int byte) const {
    auto it = std::lower_bound(l.byte_of.begin(), l.byte_of.end(), byte);
    return l.start + int32_t(it - l.byte_of.begin());
}

int32_t View::position_at(double x, double y) {
    ensure();
    const Line& l = lines_[line_for_y(y)];
    double ly = std::clamp(y - l.y, 0.0, std::max(0.0, l.h - 0.01));
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(l.layout, int(x * kScale), int(ly * kScale), &index, &trailing);
    return std::min(pos_of_byte(l, index) + trailing, l.end);
}

int32_t View::char_at(double x, double y) {
    ensure();
    if (y < 0 || y >= height_ || x < 0) return -1;
    const Line& l = lines_[line_for_y(y)];
    int index = 0, trailing = 0;
    if (!pango_layout_xy_to_index(l.layout, int(x * kScale), int((y - l.y) * kScale), &index, &trailing)) return -1;
    int32_t pos = pos_of_byte(l, index);
    return pos < l.end ? pos : -1;
}

int32_t View::link_at(double x, double y) {
    int32_t c = char_at(x, y);
    if (c < 0) return 0;
    int li = doc_.link_index_at(c);
    return li < 0 ? 0 : doc_.links()[li].value;
}

void View::range_extent(int32_t start, int32_t end, double& top, double& bottom) {
    ensure();
    auto line_rect = [&](int32_t pos, double& t, double& b) {
        pos = std::clamp(pos, 0, doc_.length());
        const Line& l = lines_[line_for_pos(pos)];
        PangoRectangle r;
        pango_layout_index_to_pos(l.layout, l.byte_of[std::min(pos, l.end) - l.start], &r);
        t = l.y + r.y / kScale;
        b = t + r.height / kScale;
    };
    double t2 = 0;
    line_rect(start, top, bottom);
    if (end > start) line_rect(end - 1, t2, bottom);
}

void View::paint(cairo_t* cr, double scroll_y, double view_h, int32_t sel_start, int32_t sel_end) {
    ensure();
    for (int i = line_for_y(scroll_y); i < int(lines_.size()); ++i) {
        Line& l = lines_[i];
        if (l.y >= scroll_y + view_h) break;
        double top = l.y - scroll_y;
        if (sel_end > sel_start && sel_start <= l.end && sel_end > l.start) {
            int32_t a = std::max(sel_start, l.start) - l.start;
            int32_t b = std::min(sel_end, l.end) - l.start;
            int sb = l.byte_of[a], eb = l.byte_of[b];
            bool line_end_selected = sel_end > l.end;
            PangoLayoutIter* it = pango_layout_get_iter(l.layout);
            do {
                PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
                bool last = pango_layout_iter_at_last_line(it);
                int ls = line->start_index, le = line->start_index + line->length;
                int s = std::max(sb, ls), e = std::min(eb, le);
                // A selected line end shows as highlight up to the right edge.
                if (last && line_end_selected) e = le + 1;
                if (e <= s) continue;
                int y0 = 0, y1 = 0;
                pango_layout_iter_get_line_yrange(it, &y0, &y1);
                int* ranges = nullptr;
                int n = 0;
                pango_layout_line_get_x_ranges(line, s, e, &ranges, &n);
                for (int k = 0; k < n; ++k) {
                    double x0 = ranges[2 * k] / kScale, x1 = ranges[2 * k + 1] / kScale;
                    if (x1 > x0) cairo_rectangle(cr, x0, top + y0 / kScale, x1 - x0, (y1 - y0) / kScale);
                }
                g_free(ranges);
            } while (pango_layout_iter_next_line(it));
            pango_layout_iter_free(it);
            cairo_set_source_rgba(cr, kSelR, kSelG, kSelB, kSelA);
            cairo_fill(cr);
        }
        cairo_move_to(cr, 0, top);
        pango_cairo_show_layout(cr, l.layout);
    }
}

}  // namespace platform::richtext
