#include "platform/richtext/rich_text.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/bounded_read.h"
#include "platform/paths.h"
#include "platform/richtext/atx_reader.h"
#include "platform/runtime.h"

namespace platform {

using richtext::Document;
using richtext::Style;

namespace {
bool read_file(const std::string& path, std::string& out) { return read_bounded_file(path, out); }

double px(int32_t twips) { return twips / double(kTwipsPerPixel); }

// The bytes of an open file as the reader's thread asks for them, at most
// kMaxTextFileBytes whatever the file holds by then; the file is closed with
// the source.
richtext::AtxReader::Source file_source(int fd) {
    std::shared_ptr<int> file(new int(fd), [](int* f) {
        ::close(*f);
        delete f;
    });
    size_t left = kMaxTextFileBytes;
    return [file, left](char* buf, size_t len) mutable -> long {
        ssize_t n = 0;
        do n = left > 0 ? ::read(*file, buf, std::min(len, left)) : 0;
        while (n < 0 && errno == EINTR);
        if (n < 0) return -1;
        left -= size_t(n);
        return long(n);
    };
}
}  // namespace

RichText::RichText(std::string name, int index)
    : Control(std::move(name), index), view_(std::make_unique<richtext::View>(doc_)) {}

RichText::~RichText() {
    cancel_turn(layout_turn_);
    cancel_turn(scroll_turn_);
}

void RichText::cancel_turn(EventLoop::Id& turn) {
    if (turn && layout_loop_ && runtime() && &runtime()->loop() == layout_loop_) layout_loop_->cancel(turn);
    turn = 0;
}

void RichText::copy_design_from(const RichText& o) {
    Control::copy_design_from(o);
    FileFormat = o.FileFormat;
}

// ---------------------------------------------------------------- files

bool RichText::LoadFile(Format format) {
    if (FileFormat != kFormatAtx && FileFormat != kFormatText) {
        LoadError = 1;
        return false;
    }
    // A file brings its own formatting: what it does not set is the pane's
    // default style, never the style of the document it replaces.
    const Style base{};
    Document fresh;
    std::unique_ptr<richtext::AtxReader> rest;
    if (FileFormat == kFormatAtx) {
        // The reader's thread reads the file as it parses it: a long file is
        // never read whole here.
        size_t size = 0;
        const int fd = FileName.empty() ? -1 : open_bounded_file(resolve_path(FileName), size);
        if (fd < 0 || !richtext::open_atx(file_source(fd), size, fresh, base, rest)) {
            LoadError = 1;
            return false;
        }
    } else {
        std::string bytes;
        if (FileName.empty() || !read_file(resolve_path(FileName), bytes)) {
            LoadError = 1;
            return false;
        }
        fresh.set_plain_text(bytes, base);
    }
    if (format) format(fresh, 0, fresh.length(), 0);
    doc_ = std::move(fresh);
    reader_ = std::move(rest);  // a reader of the previous document stops
    reading_ = reader_ != nullptr;
    format_ = reading_ ? std::move(format) : nullptr;
    LoadError = 0;
    document_replaced();
    return true;
}

bool RichText::SaveFile() {
    if (FileName.empty()) return false;
    read_all();
    std::string bytes;
    if (FileFormat == kFormatAtx)
        bytes = richtext::write_atx(doc_);
    else if (FileFormat == kFormatText)
        bytes = doc_.utf8();
    else
        return false;
    std::ofstream out(resolve_path(FileName), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    return !out.fail();
}

// ---------------------------------------------------------------- content

bool RichText::read_next() const {
    if (!reading_) return false;
    const int32_t from = doc_.length();
    const size_t first_link = doc_.links().size();
    if (!reader_->append_next(doc_)) {
        // The reader's thread ends by itself; it is joined with the next document.
        reading_ = false;
        format_ = nullptr;
        return false;
    }
    if (format_) format_(doc_, from, doc_.length(), first_link);
    view_->text_appended();
    return true;
}

void RichText::read_to(int64_t length) const {
    while (doc_.length() < length && read_next()) {
    }
}

void RichText::read_all() const {
    // The loop turns between the parts taken in (input, timers, the window's
    // redraw), so that taking in the rest of a long text never holds it; a
    // document replaced meanwhile ends the reading of the one before.
    Runtime* rt = runtime();
    const uint64_t document = documents_;
    while (documents_ == document && read_next())
        if (rt && reading_) rt->loop().do_events();
}

void RichText::stop_reading() {
    reader_.reset();
    reading_ = false;
    format_ = nullptr;
}

const Document& RichText::document() const {
    read_all();
    return doc_;
}

void RichText::document_replaced() {
    ++documents_;
    view_->text_changed();
    if (reading_) view_->set_reader([this] { return read_next(); });
    sel_start_ = sel_length_ = 0;
    scroll_ = 0;
    scroll_on_trust_ = false;
    scroll_at_end_ = false;
    cancel_turn(scroll_turn_);
    reveal_pending_ = false;
    Refresh();
}

void RichText::NewDocument() {
    stop_reading();
    doc_.clear(doc_.style_at(0));
    document_replaced();
}

std::string RichText::Text() const {
    read_all();
    return doc_.utf8();
}

bool RichText::append_text(std::string& out) const {
    constexpr size_t kPart = 1 << 20;
    // The document asked for is the one on show now: one that takes its
    // place while the loop turns is not the text asked for.
    const uint64_t document = documents_;
    read_all();
    if (documents_ != document) return false;
    Runtime* rt = runtime();
    const std::string& text = doc_.utf8();
    out.reserve(out.size() + text.size());
    for (size_t at = 0; at < text.size(); at += kPart) {
        if (at > 0 && rt) rt->loop().do_events();
        if (documents_ != document) return false;
        out.append(text, at, kPart);
    }
    return true;
}

void RichText::set_Text(const std::string& text) {
    stop_reading();
    Style base = doc_.style_at(0);
    doc_.set_plain_text(text, base);
    document_replaced();
}

int32_t RichText::TextLength() const {
    read_all();
    return doc_.length();
}

// ---------------------------------------------------------------- selection

void RichText::set_SelStart(int32_t pos) {
    read_to(pos);
    sel_start_ = std::clamp(pos, 0, doc_.length());
    sel_length_ = 0;
    reveal_pending_ = true;
    Refresh();
}

void RichText::set_SelLength(int32_t len) {
    read_to(int64_t(sel_start_) + len);
    sel_length_ = std::clamp(len, 0, doc_.length() - sel_start_);
    reveal_pending_ = true;
    Refresh();
}

std::string RichText::SelText() const { return doc_.slice_utf8(sel_start_, sel_length_); }

void RichText::apply_to_selection(const std::function<void(Style&)>& f) {
    if (sel_length_ <= 0) return;
    doc_.apply_style(sel_start_, sel_start_ + sel_length_, f);
    view_->styles_changed(sel_start_, sel_start_ + sel_length_);
    Refresh();
}

std::string RichText::SelFontName() const { return doc_.style_at(sel_start_).font_name; }
void RichText::set_SelFontName(const std::string& name) {
    apply_to_selection([&](Style& s) { s.font_name = name; });
}

double RichText::SelFontSize() const { return doc_.style_at(sel_start_).font_size; }
void RichText::set_SelFontSize(double points) {
    if (!(points > 0) || points > 1638) return;  // Pango's range of sizes
    apply_to_selection([&](Style& s) { s.font_size = points; });
}

Color RichText::SelColor() const { return doc_.style_at(sel_start_).color; }
void RichText::set_SelColor(Color c) {
    apply_to_selection([&](Style& s) { s.color = c; });
}

int32_t RichText::SelLink() const {
    int li = doc_.link_index_at(sel_start_);
    if (li < 0) return 0;
    const richtext::Link& l = doc_.links()[li];
    return sel_start_ + sel_length_ <= l.end ? l.value : 0;
}

void RichText::set_SelLink(int32_t value) {
    if (sel_length_ <= 0) return;
    doc_.set_link(sel_start_, sel_start_ + sel_length_, value);
}

// ---------------------------------------------------------------- view

void RichText::sync_width() { view_->set_width(std::max(0.0, px(Width))); }

double RichText::expected_length() const {
    const double share = reading_ ? reader_->share_appended() : 1.0;
    return share > 0 ? doc_.length() / share : doc_.length();
}

int32_t RichText::DocHeight() {
    sync_width();
    const double h = std::min(view_->height_estimate(expected_length()), double(INT32_MAX / kTwipsPerPixel));
    return int32_t(std::ceil(h - 1e-6)) * kTwipsPerPixel;
}

bool RichText::DocHeightExceeds(int64_t twips) {
    sync_width();
    const double need = twips / double(kTwipsPerPixel);
    if (view_->height_at_least(need + 1) > need + 1) return true;
    return int64_t(DocHeight()) > twips;
}

int32_t RichText::max_scroll() { return std::max(0, DocHeight() - std::max(0, Height)); }

int32_t RichText::clamp_scroll(int32_t twips) {
    scroll_on_trust_ = false;
    if (twips <= 0) return 0;
    sync_width();
    // Within the part laid out so far, the offset is certainly allowed.
    const double need = (double(twips) + std::max(0, Height)) / kTwipsPerPixel;
    if (view_->height_at_least(need, layout_ahead_) >= need) return twips;
    // A place within the estimated height is taken on trust and reached by
    // the layout's turns; one a screen or more past it asks for the end.
    const int32_t most = max_scroll();
    if (int64_t(twips) > int64_t(most) + std::max(0, Height) && !view_->complete()) {
        view_->height();
        return std::clamp(twips, 0, max_scroll());
    }
    scroll_on_trust_ = !view_->complete();
    return std::clamp(twips, 0, most);
}

void RichText::settle_scroll() {
    const bool on_trust = scroll_on_trust_;
    int32_t kept = clamp_scroll(scroll_);
    bool moved = on_trust && kept < scroll_;
    if (scroll_at_end_ && view_->complete()) {
        // Asked for at the estimated end: the pane goes to the true end,
        // which may lie farther down as well as higher up.
        scroll_at_end_ = false;
        const int32_t end = max_scroll();
        if (kept != end) {
            kept = end;
            moved = true;
            Refresh();
        }
    }
    if (moved) {
        // The program read the offset taken on trust: it is told in a turn
        // of its own, never from inside the call that found it out.
        Runtime* rt = runtime();
        if (rt && !scroll_turn_) {
            layout_loop_ = &rt->loop();
            scroll_turn_ = layout_loop_->schedule_in(0.0, [this] {
                scroll_turn_ = 0;
                if (VScroll) VScroll();
            });
        }
    }
    scroll_ = kept;
}

void RichText::continue_layout() {
    Runtime* rt = runtime();
    if (layout_turn_ || !rt || view_->complete()) return;
    layout_loop_ = &rt->loop();
    layout_turn_ = layout_loop_->schedule_in(0.0, [this] {
        layout_turn_ = 0;
        if (!shown()) return;  // a pane put away is laid out when it is next painted
        sync_width();
        const bool done = view_->lay_out_some(0.004);
        // An offset taken on trust is known to be right or wrong once the
        // layout reaches it or ends.
        if ((scroll_on_trust_ && (done || view_->reaches(px(scroll_) + px(Height)))) || (scroll_at_end_ && done))
            settle_scroll();
        // A place painted before the layout got there is painted again once it has.
        if (painted_short_ && view_->reaches(px(scroll_) + px(Height))) {
            painted_short_ = false;
            Refresh();
        }
        if (!done) continue_layout();
    });
}

void RichText::reveal_selection() {
    if (!reveal_pending_) return;
    reveal_pending_ = false;
    sync_width();
    double top = 0, bottom = 0;
    view_->range_extent(sel_start_, sel_start_ + sel_length_, top, bottom);
    double s = px(scroll_), h = px(Height);
    if (top < s)
        s = top;
    else if (bottom > s + h)
        s = std::min(top, bottom - h);  // a selection taller than the pane shows its start
    scroll_ = clamp_scroll(int32_t(std::lround(s * kTwipsPerPixel)));
    scroll_at_end_ = false;
}

int32_t RichText::ScrollTop() {
    reveal_selection();
    settle_scroll();
    return scroll_;
}

void RichText::set_ScrollTop(int32_t twips) {
    reveal_pending_ = false;
    cancel_turn(scroll_turn_);  // the program places the view itself
    // While the layout goes on, the end is an estimate: a place asked for at
    // or past it, beyond the part laid out, is the end, and stays the end
    // once the true one is known. A place within the part laid out needs no
    // estimate (nor more layout) to tell.
    sync_width();
    scroll_at_end_ = twips > 0 && !view_->reaches(px(twips) + px(std::max(0, Height))) && twips >= max_scroll();
    scroll_ = clamp_scroll(twips);
    if (scroll_at_end_ && view_->complete()) {
        scroll_at_end_ = false;
        scroll_ = max_scroll();
    }
    Refresh();
}

void RichText::set_BatchUpdate(int on) {
    batch_update_ = on;
    if (!on) Refresh();
}

void RichText::Refresh() { repaint(); }

void RichText::paint_key(PaintKey& k) {
    Control::paint_key(k);
    k.add(int32_t(batch_update_));
    if (batch_update_) return;
    k.add(ScrollTop()), k.add(sel_start_), k.add(sel_length_);
}

void RichText::paint(cairo_t* cr) {
    Control::paint(cr);
    if (batch_update_) return;
    double w = px(Width), h = px(Height);
    if (w <= 0 || h <= 0) return;
    sync_width();
    int32_t scroll = ScrollTop();
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    view_->paint(cr, px(scroll), h, sel_start_, sel_start_ + sel_length_, layout_ahead_);
    painted_short_ = !view_->reaches(px(scroll) + h);
    continue_layout();
}

void RichText::on_pointer_button(bool down, int button, double x_px, double y_px) {
    if (!down || button != kLeftButton) return;
    sync_width();
    double y = y_px + px(ScrollTop());
    // A place not laid out yet shows nothing to click on: the click is on
    // no link (the caret stays), as on an empty part of the pane.
    view_->height_at_least(y, layout_ahead_);
    if (!view_->reaches(y)) {
        if (RichTextChange) RichTextChange(sel_start_, 0, 0);
        return;
    }
    // The caret goes where the user clicked; the view does not move.
    sel_start_ = view_->position_at(x_px, y);
    sel_length_ = 0;
    reveal_pending_ = false;
    int32_t value = view_->link_at(x_px, y);
    Refresh();
    if (RichTextChange) RichTextChange(sel_start_, value, 0);
}

// ---------------------------------------------------------------- functions

int32_t FIND_HTAG(RichText& pane, int32_t /*unused*/, int direction) {
    const Document& doc = pane.document();
    int li = direction == -1 ? (doc.links().empty() ? -1 : 0) : doc.first_link_from(pane.SelStart() + pane.SelLength());
    if (li < 0) {
        pane.set_SelStart(pane.TextLength());
        return 0;
    }
    const richtext::Link& l = doc.links()[li];
    pane.set_SelStart(l.start);
    pane.set_SelLength(l.end - l.start);
    return l.value;
}

int32_t find_phrase(RichText& pane, const std::string& phrase, int forward, int keep) {
    std::u32string needle = richtext::decode_utf8(phrase);
    const Document& doc = pane.document();
    int32_t at = forward != 0 ? doc.find_forward(needle, pane.SelStart() + pane.SelLength())
                              : doc.find_backward(needle, pane.SelStart());
    if (at >= 0 && keep == 0) {
        pane.set_SelStart(at);
        pane.set_SelLength(int32_t(needle.size()));
    }
    return at;
}

}  // namespace platform
