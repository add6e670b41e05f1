// Reading and writing .atx text documents: UTF-8 HTML fragments made of <p>,
// <br>, <b>, <i>, <font color="#rrggbb"> and <a href="#N">. The HTML is read
// with libxml2's forgiving HTML parser; whitespace is collapsed the way a
// browser shows it; a paragraph boundary becomes an empty line ("\n\n") and
// <br> one LF.
//
// The document is built from the parser's events while the parser builds its
// own tree as usual (some of its recovery looks at that tree), so the text is
// there piece by piece as the parser goes: a long document can be shown from
// its first pieces while a thread of its own reads the rest. What the parser
// no longer looks at is taken out of its tree as the walker passes it, so the
// tree stays the size of the elements open, not of the document.
#include <dlfcn.h>
#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/library_symbols.h"
#include "platform/richtext/atx_reader.h"
#include "platform/richtext/document.h"

namespace platform::richtext {

namespace {

// libxml2 (and the Unicode library it brings) is loaded with the first
// document read, not at start-up.
struct Libxml {
    void (*init_parser)() = nullptr;
    htmlParserCtxtPtr (*new_ctxt)() = nullptr;
    htmlDocPtr (*read_io)(htmlParserCtxtPtr, xmlInputReadCallback, xmlInputCloseCallback, void*, const char*,
                          const char*, int) = nullptr;
    void (*free_ctxt)(htmlParserCtxtPtr) = nullptr;
    void (*stop_parser)(xmlParserCtxtPtr) = nullptr;
    void (*free_doc)(xmlDocPtr) = nullptr;
    void (*free_node)(xmlNodePtr) = nullptr;
    void (*free_node_list)(xmlNodePtr) = nullptr;
    void (*free_prop_list)(xmlAttrPtr) = nullptr;
    void (*unlink_node)(xmlNodePtr) = nullptr;
};

// The library's entry points, or null when it cannot be loaded.
const Libxml* libxml() {
    static const Libxml* loaded = []() -> const Libxml* {
        void* lib = dlopen("libxml2.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        static Libxml x;
        auto take = [lib](auto& fn, const char* symbol) { return take_symbol(lib, fn, symbol); };
        if (!take(x.init_parser, "xmlInitParser") || !take(x.new_ctxt, "htmlNewParserCtxt") ||
            !take(x.read_io, "htmlCtxtReadIO") || !take(x.free_ctxt, "htmlFreeParserCtxt") ||
            !take(x.stop_parser, "xmlStopParser") || !take(x.free_doc, "xmlFreeDoc") ||
            !take(x.free_node, "xmlFreeNode") || !take(x.free_node_list, "xmlFreeNodeList") ||
            !take(x.free_prop_list, "xmlFreePropList") || !take(x.unlink_node, "xmlUnlinkNode"))
            return nullptr;
        x.init_parser();
        return &x;
    }();
    return loaded;
}

bool name_is(const xmlChar* name, const char* wanted) {
    return name && std::strcmp(reinterpret_cast<const char*>(name), wanted) == 0;
}

// The value of the first attribute `name` in a start tag's list, trimmed; ""
// when it is missing or has no value.
std::string attribute(const xmlChar** atts, const char* name) {
    if (!atts) return {};
    for (size_t i = 0; atts[i]; i += 2) {
        if (!name_is(atts[i], name)) continue;
        if (!atts[i + 1]) return {};
        std::string s(reinterpret_cast<const char*>(atts[i + 1]));
        size_t a = s.find_first_not_of(" \t\r\n\f");
        size_t b = s.find_last_not_of(" \t\r\n\f");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    }
    return {};
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" -> colour; false for anything else.
bool parse_color(const std::string& s, Color& out) {
    if (s.size() != 7 || s[0] != '#') return false;
    int v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = hex_digit(s[i + 1]);
        if (v[i] < 0) return false;
    }
    out = rgb(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
    return true;
}

// "#N" with N a 32-bit decimal number other than 0 -> N; false otherwise.
bool parse_link_value(const std::string& s, int32_t& out) {
    if (s.size() < 2 || s[0] != '#') return false;
    const char* digits = s.c_str() + 1;
    const char* p = digits;
    if (*p == '-') ++p;
    if (*p == '\0') return false;
    for (const char* q = p; *q; ++q)
        if (*q < '0' || *q > '9') return false;
    errno = 0;
    long long v = std::strtoll(digits, nullptr, 10);
    if (errno != 0 || v < INT32_MIN || v > INT32_MAX || v == 0) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool is_space(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f'; }

// Where the builder's output goes: the piece being filled, and what the
// builder needs to know of everything before it.
class Sink {
public:
    int32_t length() const { return before_ + int32_t(part_.text.size()); }
    bool ends_with_line_end() const { return last_ == U'\n'; }
    size_t piece_size() const { return part_.text.size(); }

    void append(std::u32string_view chars, const Style& style) {
        if (chars.empty()) return;
        if (part_.runs.empty() || !(part_.runs.back().style == style))
            part_.runs.push_back(Part::StyledRun{int32_t(part_.text.size()), style});
        part_.text.append(chars);
        last_ = chars.back();
    }
    void add_link(const Link& l) { part_.links.push_back(l); }

    Part take() {
        before_ += int32_t(part_.text.size());
        Part p = std::move(part_);
        part_ = Part{};
        return p;
    }

private:
    Part part_;
    int32_t before_ = 0;  // characters in the pieces already taken
    char32_t last_ = 0;   // the last character added
};

// Builds the document while the parser's events come.
class Builder {
public:
    explicit Builder(Sink& out) : out_(out) {}

    // Adds characters of text. They are gathered and added to the document in
    // one piece per style; text given in several calls gives what it gives in one.
    void text(std::u32string_view chars, const Style& style) {
        std::u32string out;
        out.reserve(chars.size());
        auto flush = [&] {
            out_.append(out, style);
            out.clear();
        };
        auto length = [&] { return out_.length() + int32_t(out.size()); };
        for (char32_t c : chars) {
            if (is_space(c)) {
                // Spaces at the start of a line vanish; a run of them is one.
                if (length() == 0 || paragraph_pending_) continue;
                if (pending_space_ || (out.empty() && out_.ends_with_line_end())) continue;
                pending_space_ = true;
                pending_style_ = style;
                continue;
            }
            if (paragraph_pending_) {
                flush();
                flush_paragraph(style);
            }
            if (pending_space_) {
                if (pending_style_ == style) {
                    out.push_back(U' ');
                } else {
                    flush();
                    out_.append(U" ", pending_style_);
                }
                pending_space_ = false;
            }
            if (link_open_ && link_start_ < 0) link_start_ = length();
            out.push_back(c);
        }
        flush();
    }

    void line_break(const Style& style) {
        flush_paragraph(style);
        pending_space_ = false;
        if (link_open_ && link_start_ < 0) link_start_ = out_.length();
        out_.append(U"\n", style);
    }

    void paragraph_boundary() {
        pending_space_ = false;
        paragraph_pending_ = true;
    }

    bool link_open() const { return link_open_; }
    // A link holds characters that the document has, and is not closed yet.
    bool link_holds_text() const { return link_open_ && link_start_ >= 0; }
    void open_link(int32_t value) {
        link_open_ = true;
        link_start_ = -1;
        link_value_ = value;
    }
    void close_link() {
        if (link_open_ && link_start_ >= 0 && out_.length() > link_start_)
            out_.add_link(Link{link_start_, out_.length(), link_value_});
        link_open_ = false;
    }

    void finish() { close_link(); }

private:
    void flush_paragraph(const Style& style) {
        if (!paragraph_pending_) return;
        paragraph_pending_ = false;
        pending_space_ = false;
        if (out_.length() > 0) out_.append(U"\n\n", style);
    }

    Sink& out_;
    bool pending_space_ = false;  // a collapsed space, written before the next character
    Style pending_style_;
    bool paragraph_pending_ = false;
    bool link_open_ = false;
    int32_t link_start_ = -1;
    int32_t link_value_ = 0;
};

struct Frame {
    Style style;
    bool opened_link = false;
    bool paragraph = false;
};

// Follows the parser's events as the tree that the parser builds holds them:
// text goes to the element that the tree puts it in, the contents of <head>,
// <title>, <script> and <style> (and of <br>) are passed over, and an element
// that the tree refuses (nesting too deep: the parser stops there) ends the
// reading. Pieces are handed on as they fill, never inside a link.
class Walker {
public:
    using Emit = std::function<void(Part&&)>;

    // piece_chars 0: the first piece of 2048 characters, each next one twice
    // as long up to 64 K; any other value: pieces of that many.
    Walker(xmlParserCtxtPtr ctxt, const Style& base, Emit emit, const std::atomic<bool>* stop, size_t piece_chars)
        : ctxt_(ctxt),
          b_(sink_),
          emit_(std::move(emit)),
          stop_(stop),
          stack_{Frame{base}},
          piece_chars_(piece_chars > 0 ? piece_chars : 2048),
          growing_(piece_chars == 0) {
        // Only the handlers that the parser has are wrapped: it calls some of
        // them in place of others that are missing.
        xmlSAXHandler* sax = ctxt->sax;
        tree_ = *sax;
        if (sax->startElement) sax->startElement = &Walker::on_start;
        if (sax->endElement) sax->endElement = &Walker::on_end;
        if (sax->characters) sax->characters = &Walker::on_characters;
        if (sax->cdataBlock) sax->cdataBlock = &Walker::on_cdata;
        if (sax->comment) sax->comment = &Walker::on_comment;
        if (sax->processingInstruction) sax->processingInstruction = &Walker::on_pi;
        if (sax->reference) sax->reference = &Walker::on_reference;
        current_ = this;
    }

    ~Walker() {
        if (current_ == this) current_ = nullptr;
    }
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    // The end of the input: the elements still open end, the last piece goes.
    void finish() {
        if (stopped_) return;
        flush_text();
        while (stack_.size() > 1) leave();
        b_.finish();
        Part p = sink_.take();
        p.input_end = SIZE_MAX;  // all of it
        emit_(std::move(p));
    }

private:
    // The walker of the parse running on this thread (the reader keeps its
    // context's private field for itself).
    static inline thread_local Walker* current_ = nullptr;
    static Walker& of(void*) { return *current_; }

    bool stopping() {
        if (!stopped_ && stop_ && stop_->load(std::memory_order_relaxed)) {
            stopped_ = halted_ = true;
            libxml()->stop_parser(ctxt_);
        }
        return halted_;
    }

    static void on_start(void* ctx, const xmlChar* name, const xmlChar** atts) {
        Walker& w = of(ctx);
        w.flush_text();
        w.stopping();
        xmlNodePtr before = w.ctxt_->node;
        w.tree_.startElement(ctx, name, atts);
        if (w.halted_) return;
        if (w.ctxt_->node == before) {
            w.halted_ = true;  // the tree took no element: the parser stops here
            return;
        }
        w.enter(name, atts);
    }

    static void on_end(void* ctx, const xmlChar* name) {
        Walker& w = of(ctx);
        w.flush_text();
        const xmlNodePtr closing = w.ctxt_->node;
        w.tree_.endElement(ctx, name);
        w.prune(closing);
        w.prune_children(w.ctxt_->node);
        if (w.halted_) return;
        if (w.skip_ > 0) {
            --w.skip_;
            return;
        }
        if (w.stack_.size() > 1) w.leave();
        w.hand_on();
    }

    static void on_characters(void* ctx, const xmlChar* ch, int len) {
        Walker& w = of(ctx);
        w.stopping();
        const bool kept = w.ctxt_->node != nullptr;  // the tree drops text outside every element
        w.tree_.characters(ctx, ch, len);
        if (w.halted_ || w.skip_ > 0 || !kept || len <= 0) return;
        w.pending_.append(reinterpret_cast<const char*>(ch), size_t(len));
        // Decoded up to the last byte that starts a character, so that a
        // character split between two calls is decoded whole.
        size_t cut = w.pending_.size();
        while (cut > 0 && (static_cast<unsigned char>(w.pending_[cut - 1]) & 0xC0) == 0x80) --cut;
        if (cut > 0) --cut;
        if (cut == 0) return;
        w.b_.text(decode_utf8(std::string_view(w.pending_).substr(0, cut)), w.stack_.back().style);
        w.pending_.erase(0, cut);
        w.hand_on();
    }

    static void on_cdata(void* ctx, const xmlChar* ch, int len) {
        Walker& w = of(ctx);
        w.flush_text();
        const bool kept = w.ctxt_->node != nullptr;
        w.tree_.cdataBlock(ctx, ch, len);
        if (w.halted_ || w.skip_ > 0 || !kept || len <= 0) return;
        w.b_.text(decode_utf8(std::string_view(reinterpret_cast<const char*>(ch), size_t(len))), w.stack_.back().style);
    }

    // Nodes that hold no text of their own, but end the text node before them.
    static void on_comment(void* ctx, const xmlChar* value) {
        of(ctx).flush_text();
        of(ctx).tree_.comment(ctx, value);
        of(ctx).prune_children(of(ctx).ctxt_->node);
    }
    static void on_pi(void* ctx, const xmlChar* target, const xmlChar* data) {
        of(ctx).flush_text();
        of(ctx).tree_.processingInstruction(ctx, target, data);
    }
    static void on_reference(void* ctx, const xmlChar* name) {
        of(ctx).flush_text();
        of(ctx).tree_.reference(ctx, name);
    }

    // The parser's tree is kept only as far as the parser looks at it: at
    // the open element, its last child (a text node that more text joins)
    // and its last child that is not a comment (whether blanks after it are
    // text or not). What a closed element held, and its parent's other
    // children, go as the walker passes them.

    // Empties `closed` once it has ended (it stays, as its parent's child).
    void prune(xmlNodePtr closed) {
        const xmlNodePtr parent = ctxt_->node;
        if (!closed || !parent || closed->type != XML_ELEMENT_NODE || parent->type != XML_ELEMENT_NODE ||
            closed->parent != parent)
            return;
        const Libxml* xml = libxml();
        if (closed->children) {
            xml->free_node_list(closed->children);
            closed->children = closed->last = nullptr;
        }
        if (closed->properties) {
            xml->free_prop_list(closed->properties);
            closed->properties = nullptr;
        }
    }

    // Takes out the children of the open element other than the last and the
    // last that is not a comment.
    void prune_children(xmlNodePtr open) {
        if (!open || open->type != XML_ELEMENT_NODE || !open->last) return;
        xmlNodePtr keep = open->last;
        while (keep && keep->type == XML_COMMENT_NODE) keep = keep->prev;
        const Libxml* xml = libxml();
        for (xmlNodePtr n = open->last->prev; n;) {
            const xmlNodePtr before = n->prev;
            if (n != keep) {
                xml->unlink_node(n);
                xml->free_node(n);
            }
            n = before;
        }
    }

    // The nodes and attributes of the parser's tree, in bytes.
    size_t tree_bytes() const {
        if (!ctxt_->myDoc) return 0;
        size_t bytes = 0;
        std::vector<xmlNodePtr> todo{ctxt_->myDoc->children};
        while (!todo.empty()) {
            xmlNodePtr n = todo.back();
            todo.pop_back();
            for (; n; n = n->next) {
                bytes += sizeof(xmlNode);
                if (n->type == XML_ELEMENT_NODE)
                    for (xmlAttrPtr a = n->properties; a; a = a->next) {
                        bytes += sizeof(xmlAttr);
                        todo.push_back(a->children);
                    }
                if (n->type != XML_ENTITY_REF_NODE) todo.push_back(n->children);
            }
        }
        return bytes;
    }

    // The text still held back of the current text node.
    void flush_text() {
        if (pending_.empty()) return;
        if (!halted_) b_.text(decode_utf8(pending_), stack_.back().style);
        pending_.clear();
    }

    void enter(const xmlChar* name, const xmlChar** atts) {
        if (skip_ > 0) {
            ++skip_;
            return;
        }
        if (name_is(name, "head") || name_is(name, "script") || name_is(name, "style") || name_is(name, "title")) {
            skip_ = 1;
            return;
        }
        if (name_is(name, "br")) {
            b_.line_break(stack_.back().style);
            skip_ = 1;
            hand_on();
            return;
        }
        Frame f{stack_.back().style};
        if (name_is(name, "p")) {
            b_.paragraph_boundary();
            f.paragraph = true;
        } else if (name_is(name, "b")) {
            f.style.bold = true;
        } else if (name_is(name, "i")) {
            f.style.italic = true;
        } else if (name_is(name, "font")) {
            Color c;
            if (parse_color(attribute(atts, "color"), c)) f.style.color = c;
        } else if (name_is(name, "a")) {
            int32_t v = 0;
            if (!b_.link_open() && parse_link_value(attribute(atts, "href"), v)) {
                b_.open_link(v);
                f.opened_link = true;
            }
        }
        stack_.push_back(std::move(f));
    }

    void leave() {
        Frame& f = stack_.back();
        if (f.opened_link) b_.close_link();
        if (f.paragraph) b_.paragraph_boundary();
        stack_.pop_back();
    }

    // Hands the piece on once it is full and no link is open in it. The first
    // pieces are small, so that the beginning of a text is there early.
    void hand_on() {
        if (sink_.piece_size() < piece_chars_ || b_.link_holds_text()) return;
        Part p = sink_.take();
        if (const xmlParserInputPtr in = ctxt_->input) p.input_end = in->consumed + size_t(in->cur - in->base);
        p.parser_bytes = tree_bytes();
        emit_(std::move(p));
        if (growing_) piece_chars_ = std::min<size_t>(piece_chars_ * 2, 64 * 1024);
    }

    xmlParserCtxtPtr ctxt_;
    xmlSAXHandler tree_{};  // the parser's own handlers, which build its tree
    Sink sink_;
    Builder b_;
    Emit emit_;
    const std::atomic<bool>* stop_;
    std::vector<Frame> stack_;
    std::string pending_;  // bytes of the current text node not yet decoded
    int skip_ = 0;         // depth inside an element whose contents are passed over
    bool halted_ = false;
    bool stopped_ = false;
    size_t piece_chars_;
    bool growing_;
};

size_t bom_length(std::string_view s) { return s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; }

const int kHtmlOptions = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;

// Runs one parse with the walker following its events; `read` starts it on
// the context. False when nothing could be parsed.
bool walk_html(const Style& base, Walker::Emit emit, const std::atomic<bool>* stop, size_t piece_chars,
               const std::function<htmlDocPtr(htmlParserCtxtPtr)>& read) {
    const Libxml* xml = libxml();
    if (!xml) return false;
    htmlParserCtxtPtr ctxt = xml->new_ctxt();
    if (!ctxt || !ctxt->sax) {
        if (ctxt) xml->free_ctxt(ctxt);
        return false;
    }
    Walker walker(ctxt, base, std::move(emit), stop, piece_chars);
    htmlDocPtr doc = read(ctxt);
    xml->free_ctxt(ctxt);
    if (!doc) return false;
    walker.finish();
    xml->free_doc(doc);
    return true;
}

// Parses clean UTF-8 (well-formed, no NUL) with the library's HTML reader,
// the walker following its events. False when nothing could be parsed.
bool read_html(std::string_view clean, const Style& base, Walker::Emit emit, const std::atomic<bool>* stop,
               size_t piece_chars) {
    // The input is handed over as the parser asks for it: given whole, the
    // parser would copy it, and again to decode it, before the first element.
    std::string_view rest = clean;
    const xmlInputReadCallback give = [](void* context, char* buffer, int len) {
        auto& left = *static_cast<std::string_view*>(context);
        const size_t n = std::min(left.size(), size_t(std::max(len, 0)));
        std::memcpy(buffer, left.data(), n);
        left.remove_prefix(n);
        return int(n);
    };
    return walk_html(base, std::move(emit), stop, piece_chars, [&](htmlParserCtxtPtr ctxt) {
        return libxml()->read_io(ctxt, give, nullptr, &rest, nullptr, "UTF-8", kHtmlOptions);
    });
}

// Hands the parser the input a chunk at a time as it asks for more, each
// chunk cleaned as clean_utf8 cleans the whole (a character cut at a chunk's
// end waits for the next chunk), after a byte-order mark: the parse begins
// at once, however long the input, and no copy of the whole input is made.
class Feed {
public:
    Feed(AtxReader::Source raw, const std::atomic<bool>* stop) : raw_(std::move(raw)), stop_(stop) {}

    // Gives the parser all it asks for, across chunk ends, unless the input
    // ends first: the parser decides on the bytes it holds (an end tag is
    // "</" and its name), and a short read would cut what it looks at, so
    // that a text read in short chunks would parse otherwise than whole.
    static int read(void* ctx, char* buf, int len) {
        Feed& f = *static_cast<Feed*>(ctx);
        const size_t want = size_t(std::max(len, 0));
        size_t done = 0;
        while (done < want) {
            while (f.at_ == f.out_.size() && !f.ended_) f.refill();
            if (f.at_ == f.out_.size()) break;
            const size_t n = std::min(want - done, f.out_.size() - f.at_);
            std::memcpy(buf + done, f.out_.data() + f.at_, n);
            f.at_ += n;
            done += n;
        }
        return int(done);
    }
    static int close(void*) { return 0; }

    // True when the input is blanks only (once it has all been read).
    bool blank() const { return !shown_; }

private:
    void refill() {
        constexpr size_t kChunk = 64 * 1024;
        // The chunk handed over is spent: its room takes the next one, so
        // that short reads do not take and clear a fresh 64 KB each.
        std::string raw = std::move(out_);
        out_.clear();
        at_ = 0;
        if (stop_ && stop_->load(std::memory_order_relaxed)) {
            ended_ = true;
            return;
        }
        raw.assign(held_);
        held_.clear();
        // Read apart and appended: the chunk takes only the bytes a read gave.
        if (!read_) read_.reset(new char[kChunk]);
        const long got = raw_(read_.get(), kChunk);
        if (got > 0) raw.append(read_.get(), size_t(std::min(size_t(got), kChunk)));
        if (got <= 0) ended_ = true;
        if (first_) {
            if (raw.size() < 3 && !ended_) {
                held_ = std::move(raw);
                return;
            }
            first_ = false;
            raw.erase(0, bom_length(raw));
        }
        if (!ended_) {
            // The bytes of a character whose end is in the next chunk.
            for (size_t k = raw.size(); k > 0 && raw.size() - k < 3;) {
                const auto b = static_cast<unsigned char>(raw[--k]);
                if ((b & 0xC0) == 0x80) continue;
                const auto need = size_t(std::max(1, utf8_sequence_length(b)));
                if (raw.size() - k < need) held_.assign(raw, k), raw.resize(k);
                break;
            }
        }
        out_ = clean_utf8(std::move(raw));
        if (!shown_) shown_ = out_.find_first_not_of(" \t\r\n\f") != std::string::npos;
    }

    AtxReader::Source raw_;
    const std::atomic<bool>* stop_;
    std::unique_ptr<char[]> read_;  // what one read gives
    std::string held_;              // raw bytes for the next chunk
    std::string out_;               // the cleaned chunk being handed over
    size_t at_ = 0;
    bool first_ = true;
    bool ended_ = false;
    bool shown_ = false;
};

// True when the input shows nothing: blanks only, after a byte-order mark.
bool blank(std::string_view bytes) {
    return bytes.find_first_not_of(" \t\r\n\f", bom_length(bytes)) == std::string_view::npos;
}

}  // namespace

void append_part(Document& doc, const Part& part) {
    const std::u32string_view text(part.text);
    for (size_t r = 0; r < part.runs.size(); ++r) {
        const size_t from = size_t(part.runs[r].start);
        const size_t to = r + 1 < part.runs.size() ? size_t(part.runs[r + 1].start) : text.size();
        doc.append(text.substr(from, to - from), part.runs[r].style);
    }
    for (const Link& l : part.links) doc.append_link(l);
}

bool parse_atx(std::string_view bytes, Document& doc, const Style& base) {
    // libxml2 is given well-formed UTF-8 without NUL bytes: every invalid
    // byte has become U+FFFD first, so no input can switch its decoder.
    if (blank(bytes)) {
        doc.clear(base);
        return true;
    }
    const std::string clean = clean_utf8(std::string(bytes));
    Document fresh;
    fresh.clear(base);
    if (!read_html(
            std::string_view(clean).substr(bom_length(clean)), base, [&fresh](Part&& p) { append_part(fresh, p); },
            nullptr, 0))
        return false;
    doc = std::move(fresh);
    return true;
}

AtxReader::Source memory_source(std::string bytes) {
    auto held = std::make_shared<const std::string>(std::move(bytes));
    size_t at = 0;
    return [held, at](char* buf, size_t len) mutable -> long {
        const size_t n = std::min(len, held->size() - at);
        std::memcpy(buf, held->data() + at, n);
        at += n;
        return long(n);
    };
}

AtxReader::AtxReader(Source source, size_t size, const Style& base, size_t piece_chars) : input_size_(size) {
    libxml();  // loaded here, not on the reading thread
    thread_ = std::thread(
        [this, s = std::move(source), base, piece_chars]() mutable { run(std::move(s), base, piece_chars); });
}

size_t Part::bytes() const {
    return text.capacity() * sizeof(char32_t) + runs.capacity() * sizeof(StyledRun) + links.capacity() * sizeof(Link);
}

AtxReader::~AtxReader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    room_.notify_one();
    thread_.join();
}

void AtxReader::run(Source source, Style base, size_t piece_chars) {
    Feed feed(std::move(source), &stop_);
    bool any = false;
    const bool ok = walk_html(
        base,
        [this, &any](Part&& p) {
            // The reader keeps only a few pieces ahead of the document: the
            // rest of the text waits in the input, not as pieces four times
            // its size.
            constexpr size_t kMostQueued = 1u << 20;
            std::unique_lock<std::mutex> lock(mutex_);
            const size_t parser = p.parser_bytes;
            queued_ += p.bytes();
            parts_.push_back(std::move(p));
            most_held_ = std::max(most_held_, queued_ + parser);
            any = true;
            ready_.notify_one();
            room_.wait(lock, [this] { return queued_ <= kMostQueued || stop_; });
        },
        &stop_, piece_chars,
        [&feed](htmlParserCtxtPtr ctxt) {
            return libxml()->read_io(ctxt, &Feed::read, &Feed::close, &feed, nullptr, "UTF-8", kHtmlOptions);
        });
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    // Blanks only show nothing, as an empty document.
    failed_ = !ok && !any && !feed.blank();
    ready_.notify_one();
}

bool AtxReader::append_next(Document& doc) {
    Part part;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !parts_.empty() || done_; });
        if (parts_.empty()) return false;
        part = std::move(parts_.front());
        parts_.pop_front();
        queued_ -= part.bytes();
        input_appended_ = std::min(part.input_end, input_size_);
    }
    room_.notify_one();
    append_part(doc, part);
    return true;
}

double AtxReader::share_appended() {
    std::lock_guard<std::mutex> lock(mutex_);
    return input_size_ > 0 ? double(input_appended_) / double(input_size_) : 0.0;
}

size_t AtxReader::most_held() {
    std::lock_guard<std::mutex> lock(mutex_);
    return most_held_;
}

bool AtxReader::failed() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return !parts_.empty() || done_; });
    return failed_;
}

bool open_atx(std::string bytes, Document& doc, const Style& base, std::unique_ptr<AtxReader>& rest,
              size_t piece_chars) {
    rest.reset();
    if (blank(bytes)) {
        doc.clear(base);
        return true;
    }
    if (bytes.size() > size_t(INT_MAX)) return false;
    const size_t size = bytes.size();
    return open_atx(memory_source(std::move(bytes)), size, doc, base, rest, piece_chars);
}

bool open_atx(AtxReader::Source source, size_t size, Document& doc, const Style& base, std::unique_ptr<AtxReader>& rest,
              size_t piece_chars) {
    rest.reset();
    if (size > size_t(INT_MAX) || !libxml()) return false;
    Document fresh;
    fresh.clear(base);
    // The text has fewer characters than its file has bytes (markup, collapsed
    // blanks; a stray byte becomes one character).
    fresh.reserve(size);
    auto reader = std::make_unique<AtxReader>(std::move(source), size, base, piece_chars);
    if (!reader->append_next(fresh) && reader->failed()) return false;
    doc = std::move(fresh);
    rest = std::move(reader);
    return true;
}

namespace {

void escape_into(std::string& out, char32_t c) {
    switch (c) {
        case U'&':
            out += "&amp;";
            break;
        case U'<':
            out += "&lt;";
            break;
        case U'>':
            out += "&gt;";
            break;
        case U'\n':
            out += "<br>\n";
            break;
        default:
            out += encode_utf8(std::u32string_view(&c, 1));
    }
}

std::string color_text(Color c) {
    static const char* hex = "0123456789abcdef";
    std::string s = "#";
    for (int shift : {0, 8, 16}) {
        int v = (c >> shift) & 0xFF;
        s.push_back(hex[v >> 4]);
        s.push_back(hex[v & 15]);
    }
    return s;
}

// Writes [start, end) with its styles; every style segment is closed before the next.
void write_styled(std::string& out, const Document& doc, int32_t start, int32_t end) {
    const auto& runs = doc.runs();
    const std::u32string& text = doc.text();
    int32_t pos = start;
    while (pos < end) {
        auto it = std::upper_bound(runs.begin(), runs.end(), pos, [](int32_t p, const Run& r) { return p < r.start; });
        int32_t seg_end = it == runs.end() ? end : std::min(end, it->start);
        const Style& s = doc.style_at(pos);
        bool colored = s.color != rgb(0, 0, 0);
        if (colored) out += "<font color=\"" + color_text(s.color) + "\">";
        if (s.bold) out += "<b>";
        if (s.italic) out += "<i>";
        for (int32_t i = pos; i < seg_end; ++i) escape_into(out, text[i]);
        if (s.italic) out += "</i>";
        if (s.bold) out += "</b>";
        if (colored) out += "</font>";
        pos = seg_end;
    }
}

}  // namespace

std::string write_atx(const Document& doc) {
    std::string out = "<p>";
    int32_t pos = 0;
    for (const Link& l : doc.links()) {
        write_styled(out, doc, pos, l.start);
        out += "<a href=\"#" + std::to_string(l.value) + "\">";
        write_styled(out, doc, l.start, l.end);
        out += "</a>";
        pos = l.end;
    }
    write_styled(out, doc, pos, doc.length());
    out += "</p>\n";
    return out;
}

}  // namespace platform::richtext
