// .atx documents (and plain text): the reader, the reader in pieces fed by a
// file's reads (which must give the same document), and the writer reading
// back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The input as the guide's reader gets a file: read() calls that fill the
// reader's chunk, or give less (a pipe, a network file system). An input of
// more than one chunk is read whole chunks at a time, so its chunks end at
// every 64 KB, as a file's do; a shorter one is read a few bytes at a time
// (1 to 64, taken from its own bytes), so that every chunk end the reader
// handles (a character cut, a tag or an entity across two chunks) is met in
// a small input too.
// Chunk ends met, counted and reported at the end of a run (seen when the
// run's output is not closed): inside a character, inside a tag.
size_t ends_in_character = 0, ends_in_tag = 0;
void count_chunk_end(std::string_view bytes, size_t end) {
    if (end == 0 || end >= bytes.size()) return;
    ends_in_character += (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80;
    const size_t open = bytes.rfind('<', end - 1), close = bytes.rfind('>', end - 1);
    ends_in_tag += open != std::string_view::npos && (close == std::string_view::npos || close < open);
}

platform::richtext::AtxReader::Source reads_of(std::string_view bytes) {
    constexpr size_t kChunk = 64 * 1024;
    size_t at = 0, k = 0;
    return [bytes, at, k](char* buf, size_t len) mutable -> long {
        size_t n = std::min(len, bytes.size() - at);
        if (bytes.size() <= kChunk && n > 0)
            n = std::min<size_t>(n, 1 + static_cast<uint8_t>(bytes[k++ % bytes.size()]) % 64);
        std::memcpy(buf, bytes.data() + at, n);
        at += n;
        count_chunk_end(bytes, at);
        return long(n);
    };
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::atexit([] {
        std::fprintf(stderr, "fuzz_atx: chunk ends inside a character: %zu, inside a tag: %zu\n", ends_in_character,
                     ends_in_tag);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::richtext::Document doc;
    if (platform::richtext::parse_atx(bytes, doc)) {
        platform::richtext::Document pieces;
        std::unique_ptr<platform::richtext::AtxReader> rest;
        if (!platform::richtext::open_atx(reads_of(bytes), size, pieces, platform::richtext::Style{}, rest, 1))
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
