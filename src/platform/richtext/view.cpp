#include "platform/richtext/view.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <type_traits>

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

bool is_blank(char32_t c) { return c == U' ' || c == U'\t'; }

// Blocks whose layouts a view keeps: a screenful needs a few, a search by y
// or position one at a time.
constexpr size_t kLiveLayouts = 48;

PangoContext* new_context(PangoDirection base_dir) {
    PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
    // Twips are 1/1440 inch and a pixel is 15 twips: 96 pixels per inch.
    pango_cairo_context_set_resolution(c, 96.0);
    // Unhinted metrics: what is measured is what is painted on any surface.
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(c, fo);
    cairo_font_options_destroy(fo);
    pango_context_set_base_dir(c, base_dir);
    return c;
}
}  // namespace

View::View(const Document& doc) : doc_(doc) { context_ = new_context(PANGO_DIRECTION_LTR); }

View::~View() {
    drop_paras();
    g_object_unref(context_);
    if (rtl_context_) g_object_unref(rtl_context_);
}

void View::release(Block& b) {
    if (b.layout) g_object_unref(b.layout);
    b.layout = nullptr;
}

void View::drop_paras() {
    for (Para& p : paras_)
        for (Block& b : p.blocks) release(b);
    paras_.clear();
    order_.clear();
    live_.clear();
}

PangoLayout* View::layout_of(Block& b) {
    if (b.layout) return b.layout;
    PangoDirection dir = b.dir;
    lay_out(b, b.start, b.end, dir);
    keep_live(b);
    return b.layout;
}

void View::keep_live(Block& b) {
    // Indices stay valid while the paragraphs do (drop_paras clears the list);
    // an entry whose block was laid out again since lets go of a live layout,
    // which is only made again when next needed.
    const auto para = size_t(std::upper_bound(paras_.begin(), paras_.end(), b.start,
                                              [](int32_t p, const Para& l) { return p < l.start; }) -
                             paras_.begin()) -
                      1;
    live_.emplace_back(para, size_t(&b - paras_[para].blocks.data()));
    while (live_.size() > kLiveLayouts) {
        auto [pi, bi] = live_.front();
        live_.pop_front();
        if (pi < paras_.size() && bi < paras_[pi].blocks.size() && &paras_[pi].blocks[bi] != &b)
            release(paras_[pi].blocks[bi]);
    }
}

int View::byte_in(const Block& b, int32_t pos) const { return doc_.byte_at(pos) - doc_.byte_at(b.start); }

void View::unplace_from(size_t i) {
    if (i > laid_ || (i == laid_ && placed_in_para_ == 0)) return;
    laid_ = i;
    placed_in_para_ = 0;
    // The blocks of the paragraphs still placed stay in order_.
    size_t keep = 0;
    for (size_t k = 0; k < i; ++k) keep += paras_[k].blocks.size();
    order_.resize(keep);
    placed_h_ = 0;
    if (!order_.empty()) placed_h_ = order_.back()->y + order_.back()->h;
}

void View::set_width(double px) {
    if (px == width_) return;
    width_ = px;
    for (Para& p : paras_) p.dirty = true;
    unplace_from(0);
}

void View::set_block_chars(int32_t n) {
    n = std::max(n, 16);
    if (n == block_chars_) return;
    block_chars_ = n;
    paras_valid_ = false;  // the runs of short lines are gathered again
}

void View::text_changed() {
    paras_valid_ = false;
    read_more_ = nullptr;
}

void View::set_reader(std::function<bool()> read_more) { read_more_ = std::move(read_more); }

void View::text_appended() {
    if (paras_valid_) scan_paras();
}

void View::styles_changed(int32_t start, int32_t end) {
    if (!paras_valid_ || paras_.empty() || start > paras_.back().end) return;  // not laid out yet
    int a = para_for_pos(start), b = para_for_pos(std::max(start, end - 1));
    for (int i = a; i <= b; ++i) paras_[i].dirty = true;
    unplace_from(size_t(a));
}

// Lays out the characters [start, end) into b. With dir NEUTRAL the layout
// takes its direction from its own text, and dir is set to the direction it
// took; otherwise it is laid out in direction dir.
void View::lay_out(Block& b, int32_t start, int32_t end, PangoDirection& dir) {
    // The block's bytes are a slice of the document's UTF-8 text.
    const int32_t first = doc_.byte_at(start);
    b.start = start;
    b.end = end;
    b.dir = dir;
    std::string_view utf8(doc_.utf8().data() + first, size_t(doc_.byte_at(end) - first));

    release(b);
    const bool own_dir = dir == PANGO_DIRECTION_NEUTRAL;
    if (!own_dir && dir == PANGO_DIRECTION_RTL && !rtl_context_) rtl_context_ = new_context(PANGO_DIRECTION_RTL);
    b.layout = pango_layout_new(!own_dir && dir == PANGO_DIRECTION_RTL ? rtl_context_ : context_);
    pango_layout_set_auto_dir(b.layout, own_dir);
    // A right-to-left paragraph in a left-to-right context is aligned to the
    // right; in its own right-to-left context that alignment must be asked for.
    if (!own_dir && dir == PANGO_DIRECTION_RTL) pango_layout_set_alignment(b.layout, PANGO_ALIGN_RIGHT);
    pango_layout_set_text(b.layout, utf8.data(), int(utf8.size()));
    // The block's own font gives an empty line its height; Pango is told only
    // what differs from it, and its colour is the ink the block is drawn with.
    const Style base_style = doc_.style_at(start);
    b.color = base_style.color;
    PangoFontDescription* base = font_of(base_style);
    pango_layout_set_font_description(b.layout, base);
    pango_font_description_free(base);

    PangoAttrList* attrs = pango_attr_list_new();
    // A word broken between characters gets no hyphen: the break is no place
    // the word may be divided at, and a word cut into blocks (see build_next)
    // breaks the same way wherever a block ends.
    pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
    const auto& runs = doc_.runs();
    auto it = std::upper_bound(runs.begin(), runs.end(), start, [](int32_t p, const Run& r) { return p < r.start; });
    if (it != runs.begin()) --it;
    for (; it != runs.end() && it->start < end; ++it) {
        int32_t rs = std::max(it->start, start);
        int32_t re = std::next(it) == runs.end() ? end : std::min(std::next(it)->start, end);
        if (re <= rs) continue;
        int bs = byte_in(b, rs), be = byte_in(b, re);
        const Style& s = doc_.style_of(*it);
        if (s.font_name != base_style.font_name) insert_attr(attrs, pango_attr_family_new(s.font_name.c_str()), bs, be);
        if (std::lround(s.font_size * kScale) != std::lround(base_style.font_size * kScale))
            insert_attr(attrs, pango_attr_size_new(std::max(1, int(std::lround(s.font_size * kScale)))), bs, be);
        if (s.bold != base_style.bold)
            insert_attr(attrs, pango_attr_weight_new(s.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL), bs, be);
        if (s.italic != base_style.italic)
            insert_attr(attrs, pango_attr_style_new(s.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL), bs, be);
        if (s.color != base_style.color)
            insert_attr(attrs,
                        pango_attr_foreground_new(channel(color_r(s.color)), channel(color_g(s.color)),
                                                  channel(color_b(s.color))),
                        bs, be);
    }
    pango_layout_set_attributes(b.layout, attrs);
    pango_attr_list_unref(attrs);

    pango_layout_set_wrap(b.layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(b.layout, width_ > 0 ? int(width_ * kScale) : -1);
    PangoRectangle logical;
    pango_layout_get_extents(b.layout, nullptr, &logical);
    b.h = logical.height / kScale;
    if (own_dir) dir = static_cast<PangoDirection>(pango_layout_get_line_readonly(b.layout, 0)->resolved_dir);
}

// Lays out the next block of a paragraph. A long paragraph is cut into
// blocks: a trial layout of the next block_chars_ characters shows where its
// wrapped lines begin, and the block ends where one of them begins, at least
// two lines before the trial's end, so that the text after it cannot change the
// lines kept (a line break depends only on the text up to the line after it).
// A line that begins after a blank is taken where there is one (a word cut in
// two may be shaped differently at the cut: kerning, ligatures, joined
// letters); a word
// longer than the trial is cut where one of its lines begins, and the trials
// after such a cut are shorter: a layout that breaks a word between characters
// costs more the longer the word, so the blocks of a long word stay small. Each block is
// laid out in the direction that the first block took from its first strong
// character, as the paragraph as a whole would be.
bool View::build_next(Para& para) {
    const bool first = para.blocks.empty();
    const int32_t pos = first ? para.start : para.blocks.back().end;
    PangoDirection dir = first ? PANGO_DIRECTION_NEUTRAL : para.dir;
    Block b;
    int64_t span = para.in_word ? std::max(block_chars_ / 8, 16) : block_chars_;
    bool in_word_cut = false;
    for (;;) {
        if (width_ <= 0 || para.end - pos <= span) {
            // An open paragraph's rest is not all there: the trial waits for more text.
            if (para.open) {
                release(b);
                return false;
            }
            lay_out(b, pos, para.end, dir);
            b.last = true;
            break;
        }
        PangoDirection trial_dir = dir;
        lay_out(b, pos, pos + int32_t(span), trial_dir);
        int32_t cut = pos, in_word = pos;
        for (int i = pango_layout_get_line_count(b.layout) - 2; i >= 2 && cut == pos; --i) {
            int32_t at = pos_of_byte(b, pango_layout_get_line_readonly(b.layout, i)->start_index);
            if (at <= pos) continue;
            if (in_word == pos) in_word = at;
            if (is_blank(doc_.text()[size_t(at - 1)])) cut = at;
        }
        in_word_cut = cut == pos;
        if (cut == pos) cut = in_word;
        if (cut > pos) {
            lay_out(b, pos, cut, dir);
            b.last = false;
            break;
        }
        span *= 2;  // too few lines to cut: a longer trial
    }
    para.in_word = in_word_cut;
    if (first) para.dir = dir;
    para.blocks.push_back(b);
    para.built = b.last;
    keep_live(para.blocks.back());
    return true;
}

void View::ensure_paras() {
    // Paragraphs are added while others are laid out: the blocks that order_
    // points at must stay where they are when paras_ grows.
    static_assert(std::is_nothrow_move_constructible_v<Para>);
    if (paras_valid_) return;
    drop_paras();
    paras_valid_ = true;
    laid_ = 0;
    placed_in_para_ = 0;
    placed_h_ = 0;
    scanned_ = 0;
    para_start_ = 0;
    scan_paras();
}

void View::scan_paras() {
    const std::u32string& text = doc_.text();
    const int32_t n = int32_t(text.size());
    // The paragraph after the last line end read, while the text is read.
    auto open = [&]() -> Para* { return !paras_.empty() && paras_.back().open ? &paras_.back() : nullptr; };
    // A line that ends at `end` joins the run of short lines before it while
    // the run is not laid out yet and stays within a block's length.
    auto joins = [&](const Para& before, int32_t end) {
        return !before.open && before.blocks.empty() && end - before.start <= block_chars_;
    };
    // The last paragraph, just closed at `end` and not laid out yet, joins the
    // run before it when it may (that run is not laid out either, so no block
    // placed moves).
    auto join_last_to_run_before = [&](int32_t end) {
        if (paras_.back().blocks.empty() && paras_.size() > 1 && joins(paras_[paras_.size() - 2], end)) {
            paras_[paras_.size() - 2].end = end;
            paras_.pop_back();
        }
    };
    for (int32_t i = scanned_; i < n; ++i) {
        if (text[size_t(i)] != U'\n') continue;
        if (Para* o = open()) {
            o->end = i;
            o->open = false;
            join_last_to_run_before(i);
        } else if (!paras_.empty() && joins(paras_.back(), i)) {
            paras_.back().end = i;
        } else {
            Para p;
            p.start = para_start_, p.end = i;
            paras_.push_back(std::move(p));
        }
        para_start_ = i + 1;
    }
    scanned_ = n;
    if (para_start_ > n) return;  // the text is whole: no paragraph follows
    Para* last = open();
    if (!last) {
        paras_.emplace_back();
        last = &paras_.back();
        last->start = para_start_;
    }
    last->end = n;
    last->open = bool(read_more_);
    if (read_more_) return;
    para_start_ = n + 1;
    // The text's last line joins the run before it as a line ended by a line end does.
    join_last_to_run_before(n);
}

bool View::read_on() {
    if (!read_more_) return false;
    if (!read_more_()) read_more_ = nullptr;
    scan_paras();
    return true;
}

bool View::para_ready(size_t i) {
    ensure_paras();
    while (i >= paras_.size() && read_on()) {
    }
    return i < paras_.size();
}

bool View::place_next() {
    if (!para_ready(laid_)) return false;
    Para& p = paras_[laid_];
    if (p.dirty) {
        for (Block& b : p.blocks) release(b);
        p.blocks.clear();
        p.built = false;
        p.in_word = false;
        p.dirty = false;
    }
    if (placed_in_para_ == p.blocks.size()) {
        const Block* before = p.blocks.data();
        // An open paragraph reads on until its next block can be cut (the
        // paragraphs move when one is added; their blocks do not).
        while (!build_next(paras_[laid_]))
            if (!read_on()) return false;
        Para& q = paras_[laid_];
        // The paragraph's blocks placed so far moved with the new one.
        if (q.blocks.data() != before)
            for (size_t k = 0; k < placed_in_para_; ++k) order_[order_.size() - placed_in_para_ + k] = &q.blocks[k];
    }
    Para& q = paras_[laid_];
    Block& b = q.blocks[placed_in_para_++];
    b.y = placed_h_;
    placed_h_ += b.h;
    order_.push_back(&b);
    if (q.built && placed_in_para_ == q.blocks.size()) {
        ++laid_;
        placed_in_para_ = 0;
    }
    return true;
}

void View::ensure_y(double y, int32_t max_chars) {
    ensure_paras();  // a layout of replaced text must not answer
    const int64_t until = int64_t(placed_chars()) + max_chars;
    while ((order_.empty() || placed_h_ <= y) && placed_chars() < until && place_next()) {
    }
}

void View::ensure_pos(int32_t pos) {
    ensure_paras();
    // The block that holds pos is placed once a block ends after it, or the
    // paragraph's last one ends at it.
    auto placed = [&] {
        return !order_.empty() && (order_.back()->end > pos || (order_.back()->end == pos && order_.back()->last));
    };
    while (!placed() && place_next()) {
    }
}

void View::ensure_all() {
    ensure_paras();
    while (place_next()) {
    }
}

double View::height() {
    ensure_all();
    return placed_h_;
}

int32_t View::placed_chars() const {
    if (order_.empty()) return 0;
    return order_.back()->end + (order_.back()->last ? 1 : 0);
}

double View::height_estimate(double length) {
    // Up to this many characters left are laid out for the height itself: a
    // text of a few screens measures exactly, a long one is estimated while
    // the layout on show goes on.
    constexpr int32_t kExactRest = 32 * 1024;
    constexpr int32_t kEstimateSample = 4096;
    ensure_paras();
    length = std::max(length, double(doc_.length()));
    if (length - placed_chars() <= kExactRest) return height();
    // A sample of a few thousand characters at least (about one block).
    while (placed_chars() < kEstimateSample && place_next()) {
    }
    const double done = placed_chars();
    if (complete() || done <= 0) return placed_h_;
    return std::max(placed_h_, placed_h_ * length / done);
}

double View::height_at_least(double px, int32_t max_chars) {
    ensure_y(px, max_chars);
    return placed_h_;
}

bool View::lay_out_some(double seconds) {
    using clock = std::chrono::steady_clock;
    ensure_paras();
    const auto end = clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
    while (place_next() && clock::now() < end) {
    }
    return complete();
}

size_t View::bytes_held() const {
    size_t blocks = 0;
    for (const Para& p : paras_) blocks += p.blocks.capacity();
    return paras_.size() * sizeof(Para) + blocks * sizeof(Block) + order_.capacity() * sizeof(Block*) +
           live_.size() * sizeof(live_.front());
}

int View::para_for_pos(int32_t pos) const {
    auto it = std::upper_bound(paras_.begin(), paras_.end(), pos, [](int32_t p, const Para& l) { return p < l.start; });
    return it == paras_.begin() ? 0 : int(it - paras_.begin()) - 1;
}

int View::block_index_for_pos(int32_t pos) const {
    auto it =
        std::upper_bound(order_.begin(), order_.end(), pos, [](int32_t p, const Block* b) { return p < b->start; });
    return it == order_.begin() ? 0 : int(it - order_.begin()) - 1;
}

int View::block_index_for_y(double y) const {
    auto it = std::upper_bound(order_.begin(), order_.end(), y, [](double v, const Block* b) { return v < b->y; });
    return it == order_.begin() ? 0 : int(it - order_.begin()) - 1;
}

int32_t View::pos_of_byte(const Block& b, int byte) const {
    return std::min(doc_.pos_at_byte(doc_.byte_at(b.start) + byte), b.end + 1);
}

int32_t View::position_at(double x, double y) {
    ensure_y(y);
    Block& b = *order_[block_index_for_y(y)];
    double ly = std::clamp(y - b.y, 0.0, std::max(0.0, b.h - 0.01));
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(layout_of(b), int(x * kScale), int(ly * kScale), &index, &trailing);
    int32_t pos = std::min(pos_of_byte(b, index) + trailing, b.end);
    // The last line of a block that is not the paragraph's last is a wrapped
    // line: as there, the caret stays before its last character.
    if (!b.last && pos == b.end && pos > b.start) --pos;
    return pos;
}

int32_t View::char_at(double x, double y) {
    ensure_y(y);
    if (y < 0 || y >= placed_h_ || x < 0) return -1;
    Block& b = *order_[block_index_for_y(y)];
    int index = 0, trailing = 0;
    if (!pango_layout_xy_to_index(layout_of(b), int(x * kScale), int((y - b.y) * kScale), &index, &trailing)) return -1;
    int32_t pos = pos_of_byte(b, index);
    return pos < b.end ? pos : -1;
}

int32_t View::link_at(double x, double y) {
    int32_t c = char_at(x, y);
    if (c < 0) return 0;
    int li = doc_.link_index_at(c);
    return li < 0 ? 0 : doc_.links()[li].value;
}

void View::range_extent(int32_t start, int32_t end, double& top, double& bottom) {
    ensure_pos(std::max(start, end - 1));
    auto line_rect = [&](int32_t pos, double& t, double& b) {
        pos = std::clamp(pos, 0, doc_.length());
        Block& k = *order_[block_index_for_pos(pos)];
        PangoRectangle r;
        pango_layout_index_to_pos(layout_of(k), byte_in(k, std::min(pos, k.end)), &r);
        t = k.y + r.y / kScale;
        b = t + r.height / kScale;
    };
    double t2 = 0;
    line_rect(start, top, bottom);
    if (end > start) line_rect(end - 1, t2, bottom);
}

void View::paint(cairo_t* cr, double scroll_y, double view_h, int32_t sel_start, int32_t sel_end, int32_t max_chars) {
    ensure_y(scroll_y + view_h, max_chars);
    for (int i = block_index_for_y(scroll_y); i < int(order_.size()); ++i) {
        Block& l = *order_[i];
        if (l.y >= scroll_y + view_h) break;
        PangoLayout* layout = layout_of(l);
        double top = l.y - scroll_y;
        if (sel_end > sel_start && sel_start <= l.end && sel_end > l.start) {
            int32_t a = std::max(sel_start, l.start) - l.start;
            int32_t b = std::min(sel_end, l.end) - l.start;
            int sb = byte_in(l, l.start + a), eb = byte_in(l, l.start + b);
            bool line_end_selected = l.last && sel_end > l.end;
            const char* bytes = doc_.utf8().data() + doc_.byte_at(l.start);
            PangoLayoutIter* it = pango_layout_get_iter(layout);
            do {
                PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
                bool last = pango_layout_iter_at_last_line(it);
                int ls = line->start_index, le = line->start_index + line->length;
                int s = std::max(sb, ls), e = std::min(eb, le);
                // A selected line end shows as highlight up to the right edge:
                // the block's own, and those of the short lines laid out with it.
                if (last ? line_end_selected : eb > le && bytes[le] == '\n') e = le + 1;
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
        cairo_set_source_rgb(cr, color_r(l.color), color_g(l.color), color_b(l.color));
        pango_cairo_show_layout(cr, layout);
    }
}

}  // namespace platform::richtext
