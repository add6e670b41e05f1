// .atx documents (and plain text): the reader, the reader in pieces (which
// must give the same document), and the writer reading back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/richtext/atx_reader.h"
#include "platform/richtext/document.h"

namespace {
bool same(const platform::richtext::Document& a, const platform::richtext::Document& b) {
    if (a.text() != b.text() || a.runs().size() != b.runs().size() || a.links().size() != b.links().size())
        return false;
    for (size_t i = 0; i < a.runs().size(); ++i)
        if (a.runs()[i].start != b.runs()[i].start || !(a.runs()[i].style == b.runs()[i].style)) return false;
    for (size_t i = 0; i < a.links().size(); ++i)
        if (a.links()[i].start != b.links()[i].start || a.links()[i].end != b.links()[i].end ||
            a.links()[i].value != b.links()[i].value)
            return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::richtext::Document doc;
    if (platform::richtext::parse_atx(bytes, doc)) {
        platform::richtext::Document pieces;
        std::unique_ptr<platform::richtext::AtxReader> rest;
        if (!platform::richtext::open_atx(std::string(bytes), pieces, platform::richtext::Style{}, rest, 1))
            __builtin_trap();
        while (rest && rest->append_next(pieces)) {
        }
        if (!same(pieces, doc)) __builtin_trap();
        platform::richtext::Document again;
        if (!platform::richtext::parse_atx(platform::richtext::write_atx(doc), again)) __builtin_trap();
    }
    platform::richtext::Document plain;
    plain.set_plain_text(bytes, platform::richtext::Style{});
    return 0;
}
