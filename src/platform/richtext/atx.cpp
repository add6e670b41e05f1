// Reading and writing .atx text documents: UTF-8 HTML fragments made of <p>,
// <br>, <b>, <i>, <font color="#rrggbb"> and <a href="#N">. The HTML is read
// with libxml2's forgiving HTML parser; whitespace is collapsed the way a
// browser shows it; a paragraph boundary becomes an empty line ("\n\n") and
// <br> one LF.
#include <dlfcn.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/library_symbols.h"
#include "platform/richtext/document.h"

namespace platform::richtext {

namespace {

// libxml2 (and the Unicode library it brings) is loaded with the first
// document read, not at start-up.
struct Libxml {
    void (*init_parser)() = nullptr;
    htmlDocPtr (*read_memory)(const char*, int, const char*, const char*, int) = nullptr;
    void (*free_doc)(xmlDocPtr) = nullptr;
    xmlChar* (*get_prop)(const xmlNode*, const xmlChar*) = nullptr;
    xmlFreeFunc* free = nullptr;  // the library's own deallocator
};

// The library's entry points, or null when it cannot be loaded.
const Libxml* libxml() {
    static const Libxml* loaded = []() -> const Libxml* {
        void* lib = dlopen("libxml2.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        static Libxml x;
        auto take = [lib](auto& fn, const char* symbol) { return take_symbol(lib, fn, symbol); };
        if (!take(x.init_parser, "xmlInitParser") || !take(x.read_memory, "htmlReadMemory") ||
            !take(x.free_doc, "xmlFreeDoc") || !take(x.get_prop, "xmlGetProp") || !take(x.free, "xmlFree"))
            return nullptr;
        x.init_parser();
        return &x;
    }();
    return loaded;
}

bool name_is(const xmlNode* n, const char* name) {
    return n->name && std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

std::string attribute(const xmlNode* n, const char* name) {
    const Libxml* xml = libxml();
    xmlChar* v = xml->get_prop(n, reinterpret_cast<const xmlChar*>(name));
    if (!v) return {};
    std::string s(reinterpret_cast<const char*>(v));
    (*xml->free)(v);
    size_t a = s.find_first_not_of(" \t\r\n\f");
    size_t b = s.find_last_not_of(" \t\r\n\f");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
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

// Builds the document while the tree is walked.
class Builder {
public:
    explicit Builder(Document& doc) : doc_(doc) {}

    // Adds a text node's characters. They are gathered and added to the
    // document in one piece per style.
    void text(std::u32string_view chars, const Style& style) {
        std::u32string out;
        out.reserve(chars.size());
        auto flush = [&] {
            doc_.append(out, style);
            out.clear();
        };
        auto length = [&] { return doc_.length() + int32_t(out.size()); };
        for (char32_t c : chars) {
            if (is_space(c)) {
                // Spaces at the start of a line vanish; a run of them is one.
                if (length() == 0 || paragraph_pending_) continue;
                if (pending_space_ || (out.empty() && last_is_line_end())) continue;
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
                    doc_.append(U" ", pending_style_);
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
        if (link_open_ && link_start_ < 0) link_start_ = doc_.length();
        doc_.append(U"\n", style);
    }

    void paragraph_boundary() {
        pending_space_ = false;
        paragraph_pending_ = true;
    }

    bool link_open() const { return link_open_; }
    void open_link(int32_t value) {
        link_open_ = true;
        link_start_ = -1;
        link_value_ = value;
    }
    void close_link() {
        if (link_open_ && link_start_ >= 0 && doc_.length() > link_start_)
            links_.push_back(Link{link_start_, doc_.length(), link_value_});
        link_open_ = false;
    }

    void finish() {
        close_link();
        for (const Link& l : links_) doc_.append_link(l);
    }

private:
    bool last_is_line_end() const { return doc_.length() > 0 && doc_.text().back() == U'\n'; }

    void flush_paragraph(const Style& style) {
        if (!paragraph_pending_) return;
        paragraph_pending_ = false;
        pending_space_ = false;
        if (doc_.length() > 0) doc_.append(U"\n\n", style);
    }

    Document& doc_;
    bool pending_space_ = false;  // a collapsed space, written before the next character
    Style pending_style_;
    bool paragraph_pending_ = false;
    bool link_open_ = false;
    int32_t link_start_ = -1;
    int32_t link_value_ = 0;
    std::vector<Link> links_;
};

struct Frame {
    Style style;
    bool opened_link = false;
    bool paragraph = false;
};

// True when the bytes are UTF-8 that decode_utf8 keeps as it is: well-formed
// sequences only, no NUL.
bool well_formed_utf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b = p[i];
        if (b >= 0x01 && b < 0x80) {
            ++i;
            continue;
        }
        int len = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        if (len == 0 || i + size_t(len) > n) return false;
        char32_t cp = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        const char32_t min = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += size_t(len);
    }
    return true;
}

}  // namespace

bool parse_atx(std::string_view bytes, Document& doc, const Style& base) {
    // libxml2 is given well-formed UTF-8 without NUL bytes: every invalid
    // byte has become U+FFFD first, so no input can switch its decoder.
    std::string clean = well_formed_utf8(bytes) ? std::string(bytes) : encode_utf8(decode_utf8(bytes));
    if (clean.size() >= 3 && clean.compare(0, 3, "\xEF\xBB\xBF") == 0) clean.erase(0, 3);
    bool blank = clean.find_first_not_of(" \t\r\n\f") == std::string::npos;
    if (blank) {
        doc.clear(base);
        return true;
    }
    if (clean.size() > size_t(INT_MAX)) return false;
    const Libxml* xml = libxml();
    if (!xml) return false;
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;
    htmlDocPtr html = xml->read_memory(clean.data(), int(clean.size()), nullptr, "UTF-8", options);
    if (!html) return false;

    Document fresh;
    fresh.clear(base);
    Builder b(fresh);
    std::vector<Frame> stack{Frame{base}};

    auto enter = [&](xmlNode* n) -> bool {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            if (n->content) b.text(decode_utf8(reinterpret_cast<const char*>(n->content)), stack.back().style);
            return false;
        }
        if (n->type != XML_ELEMENT_NODE) return false;
        if (name_is(n, "head") || name_is(n, "script") || name_is(n, "style") || name_is(n, "title")) return false;
        if (name_is(n, "br")) {
            b.line_break(stack.back().style);
            return false;
        }
        Frame f{stack.back().style};
        if (name_is(n, "p")) {
            b.paragraph_boundary();
            f.paragraph = true;
        } else if (name_is(n, "b")) {
            f.style.bold = true;
        } else if (name_is(n, "i")) {
            f.style.italic = true;
        } else if (name_is(n, "font")) {
            Color c;
            if (parse_color(attribute(n, "color"), c)) f.style.color = c;
        } else if (name_is(n, "a")) {
            int32_t v = 0;
            if (!b.link_open() && parse_link_value(attribute(n, "href"), v)) {
                b.open_link(v);
                f.opened_link = true;
            }
        }
        stack.push_back(std::move(f));
        return true;
    };
    auto leave = [&] {
        Frame& f = stack.back();
        if (f.opened_link) b.close_link();
        if (f.paragraph) b.paragraph_boundary();
        stack.pop_back();
    };

    // Walk the tree without recursion: a deeply nested input cannot exhaust the stack.
    xmlNode* top = reinterpret_cast<xmlNode*>(html);
    xmlNode* n = html->children;
    while (n) {
        bool down = enter(n);
        if (down && n->children) {
            n = n->children;
            continue;
        }
        if (down) leave();
        while (n && !n->next) {
            n = n->parent;
            if (!n || n == top) {
                n = nullptr;
                break;
            }
            leave();
        }
        if (n) n = n->next;
    }
    b.finish();
    xml->free_doc(html);
    doc = std::move(fresh);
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
