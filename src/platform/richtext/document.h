#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/color.h"

namespace platform::richtext {

// Positions and lengths in a rich-text document count Unicode code points of
// its plain text (not UTF-8 bytes). The plain text has LF as its only line
// end. The search corpus is saved from and loaded into a pane as plain text,
// so a position in the corpus and the same text's position in a pane agree.

struct Style {
    std::string font_name = "Arial";
    double font_size = 10;  // points
    Color color = rgb(0, 0, 0);
    bool bold = false;
    bool italic = false;
    bool operator==(const Style&) const = default;
};

// A style run: from `start` up to the next run's start (or the end), in the
// style that the document keeps at index `style` (see Document::style_of:
// a long text has many runs and few styles, each kept once).
struct Run {
    int32_t start;
    uint32_t style;
};

// A link: the characters [start, end) carry `value` (never 0).
struct Link {
    int32_t start;
    int32_t end;
    int32_t value;
};

class Document {
public:
    Document() = default;

    // ---- Text ----
    const std::u32string& text() const { return text_; }
    int32_t length() const { return static_cast<int32_t>(text_.size()); }
    // The whole plain text as UTF-8.
    const std::string& utf8() const;
    // Byte index in utf8() of the character at pos (of the end at length()).
    int32_t byte_at(int32_t pos) const;
    // The first position whose byte index in utf8() is byte or more (length()
    // when there is none).
    int32_t pos_at_byte(int32_t byte) const;
    // UTF-8 of the characters [start, start + count), clamped to the text.
    std::string slice_utf8(int32_t start, int32_t count) const;
    // The text in lower case, one code point for one (searches).
    const std::u32string& lowered() const;

    // Empties the document; `base` becomes the style of what is added next.
    void clear(const Style& base = Style{});
    // Replaces everything with plain text (bytes read as UTF-8: invalid
    // bytes become U+FFFD; CR LF and lone CR become LF) in one style.
    void set_plain_text(std::string_view bytes, const Style& style);
    // Appends code points in a style (no line-end conversion).
    void append(std::u32string_view chars, const Style& style);
    // Makes room for a text of up to `chars` characters (and as many UTF-8
    // bytes), so that a long text appended in parts is never moved whole as
    // it grows (one such move of a text of tens of megabytes holds the loop
    // and doubles what it takes for a moment). Room not used takes address
    // space only.
    void reserve(size_t chars);

    // ---- Styles ----
    const std::vector<Run>& runs() const { return runs_; }
    const Style& style_of(const Run& run) const { return styles_[run.style]; }
    // Style of the character at pos (the last character's at the end; the
    // base style of an empty document).
    const Style& style_at(int32_t pos) const;
    // Changes the style of [start, end) with f.
    void apply_style(int32_t start, int32_t end, const std::function<void(Style&)>& f);

    // ---- Links (in text order, never overlapping) ----
    const std::vector<Link>& links() const { return links_; }
    // Adds a link over [start, end); what it covers stops being part of other
    // links. Value 0 only removes links from the range.
    void set_link(int32_t start, int32_t end, int32_t value);
    // Adds a link after every link already there (start at or after the last
    // link's end); a link that breaks that order is dropped.
    void append_link(const Link& link);
    // Removes links()[index]; its characters become plain text.
    void remove_link(size_t index);
    // Index in links() of the link that holds the character at pos, or -1.
    int link_index_at(int32_t pos) const;
    // Index of the first link that starts at or after pos, or -1.
    int first_link_from(int32_t pos) const;

    // The bytes that the text, its runs, styles and links and the forms
    // derived from them (UTF-8, offsets, lower case) hold, room reserved and
    // not used left out.
    size_t bytes_held() const;

    // Position of the first occurrence of `needle` (letter case ignored)
    // starting at or after `from`, or -1.
    int32_t find_forward(std::u32string_view needle, int32_t from) const;
    // Position of the last occurrence starting before `before`, or -1.
    int32_t find_backward(std::u32string_view needle, int32_t before) const;

private:
    void split_run_at(int32_t pos);
    // The index of `style` in styles_, which takes it when it is new.
    uint32_t intern(const Style& style);

    std::u32string text_;
    std::vector<Run> runs_;
    // Every style a run has had, each once; a deque, so that a style handed
    // out by reference stays where it is while others are added.
    std::deque<Style> styles_;
    std::unordered_multimap<size_t, uint32_t> style_index_;  // a style's hash -> its index
    std::vector<Link> links_;
    Style base_;
    // The UTF-8 form, the byte offsets and the lower case of the first
    // characters, extended when asked for: text is only ever appended, so
    // a document read in parts encodes each part once. The byte offset is
    // kept for every kOffsetStep-th character only; the others are counted
    // from it.
    static constexpr size_t kOffsetStep = 64;
    mutable std::string utf8_;
    mutable std::vector<int32_t> offsets_{0};
    mutable size_t utf8_chars_ = 0;
    mutable std::u32string lowered_;
};

// ---- UTF-8 ----
// Decodes UTF-8; every byte that does not start a well-formed sequence, and
// NUL, becomes U+FFFD. Never fails.
std::u32string decode_utf8(std::string_view bytes);
// Bytes of the UTF-8 sequence that byte b leads (1 for ASCII); 0 when b
// leads none (a continuation byte, or one no well-formed sequence starts with).
int utf8_sequence_length(unsigned char b);
// The code point that starts at byte i (i < bytes.size()), decoded as
// decode_utf8 does; i moves past it.
char32_t decode_utf8_at(std::string_view bytes, size_t& i);
// The bytes as decode_utf8 reads them, as UTF-8 again: each byte that does
// not start a well-formed sequence, and NUL, becomes U+FFFD. Well-formed
// input (the usual case) is given back as it is.
std::string clean_utf8(std::string bytes);
std::string encode_utf8(std::u32string_view chars);
char32_t to_lower(char32_t c);
std::u32string to_lower(std::u32string_view s);

// ---- The .atx format (see docs/formats.md) ----
// Reads an .atx document into `doc`, whose text and links it replaces; the
// text takes `base` where the document sets nothing. Reading is forgiving:
// whatever can be read is kept. Returns false only when nothing could be
// parsed from a non-empty input (doc is then unchanged).
bool parse_atx(std::string_view bytes, Document& doc, const Style& base = Style{});
// Writes the document as .atx.
std::string write_atx(const Document& doc);

}  // namespace platform::richtext
