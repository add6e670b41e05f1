/*
 * UTF-8 helpers decode, repair and encode bytes, and fold case one character at a time. Document
 * keeps its text as UTF-32, with style runs that point into a table of interned styles and a
 * sorted list of links that never overlap. Its UTF-8 copy, with a byte offset recorded every
 * kOffsetStep characters, and its lowered copy are built lazily from where they last stopped. They
 * therefore assume that text_ has only grown at its end since they were built, and clear() resets
 * them.
 */
#include "platform/richtext/document.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::richtext {

// ---------------------------------------------------------------- UTF-8

int utf8_sequence_length(unsigned char b) {
    // Continuation bytes 0x80–0xBF, the overlong leads 0xC0 and 0xC1, and 0xF5 and above give 0,
    // which marks an invalid lead byte.
    return b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
}

// Needs i < in.size(). Decodes the character at i, advances i past it and returns U+FFFD for NUL
// or for any bad sequence.
char32_t decode_utf8_at(std::string_view in, size_t& i) {
    constexpr char32_t kReplacement = 0xFFFD;
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const size_t n = in.size();
    const unsigned char b = p[i];
    if (b < 0x80) {
        ++i;
        return b == 0 ? kReplacement : char32_t(b);
    }
    const int len = utf8_sequence_length(b);
    // The lead byte's bits, and the least code point that needs this many bytes.
    char32_t cp = b & (0x7F >> len);
    const char32_t min = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    // A lead byte of length 0 or a sequence cut off by the end of the input fails here.
    bool ok = len > 1 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) {
        if ((p[i + k] & 0xC0) != 0x80)
            ok = false;
        else
            cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Overlong forms fail here: E0 80 80 decodes to 0, which is below 0x800. Surrogates fail too:
    // ED A0 80 decodes to 0xD800.
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
        ++i;  // resynchronise on the next byte
        return kReplacement;
    }
    i += len;
    return cp;
}

std::u32string decode_utf8(std::string_view in) {
    std::u32string out;
    // Every character takes at least one byte, so in.size() is an upper bound.
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) out.push_back(decode_utf8_at(in, i));
    return out;
}

// Well-formed input is checked eight ASCII bytes at a time.
std::string clean_utf8(std::string bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    // Returns the bytes unchanged when they are valid. Otherwise each NUL or bad byte becomes the
    // three bytes of U+FFFD.
    std::string out;
    bool dirty = false;
    size_t i = 0, copied = 0;
    while (i < n) {
        if (i + 8 <= n) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            constexpr uint64_t kHigh = 0x8080808080808080ull, kOnes = 0x0101010101010101ull;
            // All high bits are clear here, so the subtract-and-mask term is nonzero exactly when
            // some byte is 0. For example, a 0x00 byte borrows to 0xFF and keeps its high bit
            // under ~w.
            if ((w & kHigh) == 0 && ((w - kOnes) & ~w & kHigh) == 0) {  // ASCII, no NUL
                i += 8;
                continue;
            }
        }
        // Single ASCII bytes are handled here: the tail shorter than eight bytes and words that
        // failed the test.
        if (p[i] >= 0x01 && p[i] < 0x80) {
            ++i;
            continue;
        }
        size_t j = i;
        decode_utf8_at(bytes, j);
        // A failed decode moves j by one byte, so only well-formed multi-byte sequences pass.
        if (p[i] != 0 && j - i > 1) {  // a well-formed sequence of several bytes
            i = j;
            continue;
        }
        if (!dirty) out.reserve(n + n / 8 + 16);
        dirty = true;
        // copied is the first byte not yet in out; the clean span before this bad byte goes in
        // first.
        out.append(bytes, copied, i - copied);
        out += "\xEF\xBF\xBD";
        copied = ++i;
    }
    // Nothing was replaced, so the argument itself is returned and no copy is made.
    if (!dirty) return bytes;
    out.append(bytes, copied, n - copied);
    return out;
}

// Encodes by code-point range without checking values. For example, U+00E9 gives 0xC0|3 = C3 and
// 0x80|0x29 = A9.
std::string encode_utf8(std::u32string_view chars) {
    std::string out;
    out.reserve(chars.size());
    for (char32_t c : chars) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

char32_t to_lower(char32_t c) {
    // ASCII is handled here without calling glib.
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return static_cast<char32_t>(g_unichar_tolower(static_cast<gunichar>(c)));
}

std::u32string to_lower(std::u32string_view s) {
    std::u32string out(s);
    for (char32_t& c : out) c = to_lower(c);
    return out;
}

// ---------------------------------------------------------------- Document

namespace {

// Must agree with encode_utf8's branches, because byte offsets are found by summing these lengths.
int32_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

}  // namespace

// Encodes only the characters appended since the last call. It records offsets_[k], the byte where
// character k*kOffsetStep starts.
const std::string& Document::utf8() const {
    if (utf8_chars_ < text_.size()) {
        auto at = int32_t(utf8_.size());
        for (size_t i = utf8_chars_; i < text_.size(); ++i) {
            // The size check stops checkpoint 0, which clear() already stores, from being pushed a
            // second time.
            if (i % kOffsetStep == 0 && offsets_.size() == i / kOffsetStep) offsets_.push_back(at);
            at += utf8_length(text_[i]);
        }
        utf8_ += encode_utf8(std::u32string_view(text_).substr(utf8_chars_));
        utf8_chars_ = text_.size();
    }
    return utf8_;
}

int32_t Document::byte_at(int32_t pos) const {
    utf8();
    const auto p = size_t(std::clamp(pos, 0, length()));
    // A position at an exact multiple that equals the length has no checkpoint, so it walks from
    // the previous one. For example, with a length of 2*kOffsetStep it starts at offsets_[1] and
    // adds kOffsetStep characters.
    const size_t k = std::min(p / kOffsetStep, offsets_.size() - 1);  // the end has none of its own
    int32_t at = offsets_[k];
    for (size_t i = k * kOffsetStep; i < p; ++i) at += utf8_length(text_[i]);
    return at;
}

int32_t Document::pos_at_byte(int32_t byte) const {
    utf8();
    // The last checkpoint at or below byte is used. A byte inside a multi-byte character maps to
    // the position after it: for "é" byte 1 walks to 1. Bytes past the end give length().
    const auto k = size_t(std::upper_bound(offsets_.begin(), offsets_.end(), byte) - offsets_.begin());
    size_t i = k == 0 ? 0 : (k - 1) * kOffsetStep;
    int32_t at = k == 0 ? 0 : offsets_[k - 1];
    for (; i < text_.size() && at < byte; ++i) at += utf8_length(text_[i]);
    return int32_t(i);
}

std::string Document::slice_utf8(int32_t start, int32_t count) const {
    int32_t n = length();
    start = std::clamp(start, 0, n);
    count = std::clamp(count, 0, n - start);
    return encode_utf8(std::u32string_view(text_).substr(start, count));
}

const std::u32string& Document::lowered() const {
    // to_lower maps one character to one, so positions in lowered_ are positions in text_.
    if (lowered_.size() < text_.size()) lowered_ += to_lower(std::u32string_view(text_).substr(lowered_.size()));
    return lowered_;
}

void Document::clear(const Style& base) {
    base_ = base;  // before the styles go: base may be one of them
    text_.clear();
    runs_.clear();
    styles_.clear();
    style_index_.clear();
    links_.clear();
    utf8_.clear();
    offsets_.assign(1, 0);
    utf8_chars_ = 0;
    lowered_.clear();
}

void Document::set_plain_text(std::string_view bytes, const Style& style) {
    std::u32string chars = decode_utf8(bytes);
    // CR LF and lone CR become LF.
    std::u32string norm;
    norm.reserve(chars.size());
    // For example, "a\r\r\nb" becomes "a\n\nb": the lone CR and the CR LF each give one LF.
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == U'\r') {
            norm.push_back(U'\n');
            if (i + 1 < chars.size() && chars[i + 1] == U'\n') ++i;
        } else {
            norm.push_back(chars[i]);
        }
    }
    const Style kept = style;  // style may be one of the document's own, which clear() drops
    clear(kept);
    append(norm, kept);
}

void Document::reserve(size_t chars) {
    text_.reserve(chars);
    utf8_.reserve(chars);
    offsets_.reserve(chars / kOffsetStep + 1);
}

// Combines the field hashes. style_index_ maps a hash to indices, and equal_range plus == resolves
// collisions. Indices are never reused before clear(), so the runs that hold them stay valid.
uint32_t Document::intern(const Style& style) {
    size_t h = std::hash<std::string>()(style.font_name);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<double>()(style.font_size));
    mix(size_t(style.color));
    mix(size_t(style.bold) | size_t(style.italic) << 1);
    auto [from, to] = style_index_.equal_range(h);
    for (auto it = from; it != to; ++it)
        if (styles_[it->second] == style) return it->second;
    const auto index = uint32_t(styles_.size());
    styles_.push_back(style);
    style_index_.emplace(h, index);
    return index;
}

void Document::append(std::u32string_view chars, const Style& style) {
    if (chars.empty()) return;
    // A run starts at the old length, and only when the style differs from the last run's, so
    // appends in the same style share a run.
    if (runs_.empty() || !(styles_[runs_.back().style] == style)) runs_.push_back(Run{length(), intern(style)});
    text_.append(chars);
}

const Style& Document::style_at(int32_t pos) const {
    if (runs_.empty()) return base_;
    // Positions are clamped to the last character. The run before the first one that starts after
    // pos covers pos.
    pos = std::clamp(pos, 0, std::max(0, length() - 1));
    auto it = std::upper_bound(runs_.begin(), runs_.end(), pos, [](int32_t p, const Run& r) { return p < r.start; });
    if (it == runs_.begin()) return styles_[runs_.front().style];
    return styles_[std::prev(it)->style];
}

void Document::split_run_at(int32_t pos) {
    // Nothing is split at either end of the text or where a run already starts.
    if (pos <= 0 || pos >= length()) return;
    auto it = std::upper_bound(runs_.begin(), runs_.end(), pos, [](int32_t p, const Run& r) { return p < r.start; });
    if (it == runs_.begin()) return;
    auto prev = std::prev(it);
    if (prev->start == pos) return;
    runs_.insert(it, Run{pos, prev->style});
}

void Document::apply_style(int32_t start, int32_t end, const std::function<void(Style&)>& f) {
    int32_t n = length();
    start = std::clamp(start, 0, n);
    end = std::clamp(end, start, n);
    if (start == end) return;
    split_run_at(start);
    split_run_at(end);
    // The runs that start in [start, end) lie wholly inside it now. Only they
    // and their two neighbours can merge, so a long document with many
    // styled ranges (links coloured one by one) is not walked each time.
    auto starts_before = [](const Run& r, int32_t p) { return r.start < p; };
    // lo is the first run starting at or after start, and hi the first starting at or after end.
    const size_t lo = std::lower_bound(runs_.begin(), runs_.end(), start, starts_before) - runs_.begin();
    const size_t hi = std::lower_bound(runs_.begin(), runs_.end(), end, starts_before) - runs_.begin();
    for (size_t i = lo; i < hi; ++i) {
        Style s = styles_[runs_[i].style];
        f(s);
        runs_[i].style = intern(s);
    }
    // One neighbour on each side is included. unique keeps the earlier run of equal neighbours,
    // which is right because a run lasts until the next start. For example, [0 A][5 B][9 A]
    // restyled B→A becomes [0 A].
    const auto from = runs_.begin() + static_cast<std::ptrdiff_t>(lo == 0 ? 0 : lo - 1);
    const auto to = runs_.begin() + static_cast<std::ptrdiff_t>(std::min(hi + 1, runs_.size()));
    runs_.erase(std::unique(from, to, [](const Run& a, const Run& b) { return a.style == b.style; }), to);
}

// An estimate. Each style also counts an allowance for its entry in style_index_.
size_t Document::bytes_held() const {
    return text_.size() * sizeof(char32_t) + runs_.size() * sizeof(Run) + links_.size() * sizeof(Link) +
           styles_.size() * (sizeof(Style) + 2 * sizeof(void*) + sizeof(size_t) + sizeof(uint32_t)) + utf8_.size() +
           offsets_.size() * sizeof(int32_t) + lowered_.size() * sizeof(char32_t);
}

// Rebuilds the list so it stays sorted and free of overlaps, and value 0 clears the range. For
// example, with [0,10) of 5, set_link(3,6,7) gives [0,3) 5, [3,6) 7 and [6,10) 5.
void Document::set_link(int32_t start, int32_t end, int32_t value) {
    int32_t n = length();
    start = std::clamp(start, 0, n);
    end = std::clamp(end, start, n);
    if (start == end) return;
    std::vector<Link> out;
    out.reserve(links_.size() + 2);
    bool placed = false;
    for (const Link& l : links_) {
        if (l.end <= start || l.start >= end) {
            // The new link goes before the first link lying wholly after it, which keeps the list
            // in order.
            if (!placed && value != 0 && l.start >= end) {
                out.push_back(Link{start, end, value});
                placed = true;
            }
            out.push_back(l);
            continue;
        }
        // The new range takes over what it overlaps; the rest of l stays.
        if (l.start < start) out.push_back(Link{l.start, start, l.value});
        if (!placed && value != 0) {
            out.push_back(Link{start, end, value});
            placed = true;
        }
        if (l.end > end) out.push_back(Link{end, l.end, l.value});
    }
    if (!placed && value != 0) out.push_back(Link{start, end, value});
    links_ = std::move(out);
}

void Document::append_link(const Link& l) {
    // Links with value 0, links out of bounds, empty links and links starting before the last
    // link's end are dropped silently. This keeps links_ sorted for the binary searches below.
    if (l.value == 0 || l.start < 0 || l.end > length() || l.start >= l.end) return;
    if (!links_.empty() && l.start < links_.back().end) return;
    links_.push_back(l);
}

void Document::remove_link(size_t index) {
    if (index < links_.size()) links_.erase(links_.begin() + std::ptrdiff_t(index));
}

int Document::link_index_at(int32_t pos) const {
    // Takes the last link starting at or before pos; it is a hit only if pos falls before that
    // link's end.
    auto it = std::upper_bound(links_.begin(), links_.end(), pos, [](int32_t p, const Link& l) { return p < l.start; });
    if (it == links_.begin()) return -1;
    --it;
    return pos < it->end ? int(it - links_.begin()) : -1;
}

int Document::first_link_from(int32_t pos) const {
    // Finds the first link starting at or after pos, not one that contains pos.
    auto it = std::lower_bound(links_.begin(), links_.end(), pos, [](const Link& l, int32_t p) { return l.start < p; });
    return it == links_.end() ? -1 : int(it - links_.begin());
}

int32_t Document::find_forward(std::u32string_view needle, int32_t from) const {
    if (needle.empty()) return -1;
    // The search ignores case by lowering both sides. A negative from searches from 0, and a from
    // past the end finds nothing.
    std::u32string low = to_lower(needle);
    const std::u32string& hay = lowered();
    size_t at = hay.find(low, size_t(std::max(from, 0)));
    return at == std::u32string::npos ? -1 : int32_t(at);
}

int32_t Document::find_backward(std::u32string_view needle, int32_t before) const {
    if (needle.empty() || before <= 0) return -1;
    std::u32string low = to_lower(needle);
    const std::u32string& hay = lowered();
    // Finds the last match that starts before `before`; the match may run past it.
    size_t at = hay.rfind(low, size_t(before - 1));
    return at == std::u32string::npos ? -1 : int32_t(at);
}

}  // namespace platform::richtext
