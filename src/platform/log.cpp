#include "platform/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/richtext/document.h"

namespace platform::log {

namespace {

constexpr Channel kChannels[] = {Channel::data, Channel::files, Channel::media, Channel::menus, Channel::screens};

unsigned bit_of(Channel c) { return 1u << static_cast<unsigned>(c); }

unsigned parse(std::string_view names) {
    unsigned bits = 0;
    while (!names.empty()) {
        const size_t comma = names.find(',');
        std::string_view word = names.substr(0, comma);
        while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
        while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
        if (word == "all") bits = ~0u;
        for (Channel c : kChannels)
            if (word == name_of(c)) bits |= bit_of(c);
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
    return bits;
}

// The channels that are on; read from GUIDA_LOG on first use.
std::atomic<unsigned>& channels() {
    static std::atomic<unsigned> bits{[] {
        const char* v = std::getenv("GUIDA_LOG");
        return v ? parse(v) : 0u;
    }()};
    return bits;
}

// A message as it may reach a terminal: control characters (C0, DEL, C1) and
// bytes that are not UTF-8 are written as escapes ("\n", "\x1b"), so that a
// name read from a title can neither break the line nor command the terminal.
std::string printable(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    auto escape = [&](unsigned char b) {
        if (b == '\n') {
            out += "\\n";
        } else if (b == '\r') {
            out += "\\r";
        } else if (b == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    };
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const char32_t c = richtext::decode_utf8_at(text, i);
        const auto first = static_cast<unsigned char>(text[start]);
        // One byte: ASCII, or a byte that starts no UTF-8 sequence.
        const bool escaped = i - start == 1 ? first < 0x20 || first >= 0x7F : c <= 0x9F;
        if (escaped) {
            for (size_t k = start; k < i; ++k) escape(static_cast<unsigned char>(text[k]));
        } else {
            out.append(text, start, i - start);
        }
    }
    return out;
}

void write(const char* prefix, const char* format, va_list args) {
    // One call to the stream per message, so that messages of two threads do not mix.
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    std::string text(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    std::fprintf(stderr, "%s%s\n", prefix, printable(text).c_str());
}

}  // namespace

const char* name_of(Channel c) {
    switch (c) {
        case Channel::data:
            return "data";
        case Channel::files:
            return "files";
        case Channel::media:
            return "media";
        case Channel::menus:
            return "menus";
        case Channel::screens:
            return "screens";
    }
    return "";
}

bool on(Channel c) { return (channels().load(std::memory_order_relaxed) & bit_of(c)) != 0; }

void set_channels(const std::string& names) { channels().store(parse(names), std::memory_order_relaxed); }

void warn(Channel, const char* format, ...) {
    va_list args;
    va_start(args, format);
    write("guida: ", format, args);
    va_end(args);
}

void note(Channel c, const char* format, ...) {
    if (!on(c)) return;
    const std::string prefix = std::string("guida [") + name_of(c) + "]: ";
    va_list args;
    va_start(args, format);
    write(prefix.c_str(), format, args);
    va_end(args);
}

}  // namespace platform::log
