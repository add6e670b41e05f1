// .atx documents (and plain text): the reader, the reader in pieces fed by a
// file's reads (which must give the same document), and the writer reading
// back.
#include <unistd.h>

#include <algorithm>
#include <cctype>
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
// reader's chunk, or give less (a pipe, a network file system); each read
// ends a chunk. An input of more than one chunk is read whole chunks at a
// time, so its chunks end at every 64 KB, as a file's do. A shorter one is
// read in chunks of 1 to 256 bytes, the size taken from its last byte, so
// that the chunk ends the reader handles (a character cut, a tag, an entity
// or a link across two chunks) fall where the input puts them within a few
// hundred bytes, and small inputs keep the run fast.
constexpr size_t kChunk = 64 * 1024;

size_t chunk_size(std::string_view bytes) {
    if (bytes.size() > kChunk || bytes.empty()) return kChunk;
    return 1 + static_cast<uint8_t>(bytes.back());
}

// What the bytes read so far leave open at a chunk's end: a tag, an entity,
// a link. A rough reading of the markup, enough to count the chunk ends met.
struct OpenMarkup {
    bool tag = false, entity = false, link = false, naming = false;
    char name[3] = {};
    size_t name_length = 0;

    void read(char c) {
        if (tag) {
            if (c == '>') {
                tag = false;
                const std::string_view n(name, name_length);
                if (n == "a") link = true;
                if (n == "/a") link = false;
            } else if (naming && (std::isspace(static_cast<unsigned char>(c)) || (c == '/' && name_length > 0))) {
                naming = false;
            } else if (naming) {
                if (name_length < sizeof name) name[name_length] = char(std::tolower(static_cast<unsigned char>(c)));
                ++name_length;
                if (name_length > sizeof name) naming = false, name_length = sizeof name;
            }
            return;
        }
        if (c == '<') {
            tag = naming = true;
            entity = false;
            name_length = 0;
            return;
        }
        if (entity && !std::isalnum(static_cast<unsigned char>(c)) && c != '#') entity = false;
        if (c == '&') entity = true;
    }
};

// Chunk ends met in the run, and those inside a character, a tag, an entity
// and a link; written on the fuzzer's own output when the run ends.
size_t chunk_ends = 0, ends_in_character = 0, ends_in_tag = 0, ends_in_entity = 0, ends_in_link = 0;
FILE* report = nullptr;

platform::richtext::AtxReader::Source reads_of(std::string_view bytes) {
    return
        [bytes, chunk = chunk_size(bytes), at = size_t(0), open = OpenMarkup{}](char* buf, size_t len) mutable -> long {
            const size_t n = std::min({len, chunk, bytes.size() - at});
            std::memcpy(buf, bytes.data() + at, n);
            for (size_t i = at; i < at + n; ++i) open.read(bytes[i]);
            at += n;
            if (n > 0 && at < bytes.size()) {
                ++chunk_ends;
                ends_in_character += (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80;
                ends_in_tag += open.tag;
                ends_in_entity += open.entity;
                ends_in_link += open.link;
            }
            return long(n);
        };
}
}  // namespace

// libFuzzer runs this before it reads its flags: the copy of stderr taken
// here stays open when -close_fd_mask closes the readers' output.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const int fd = dup(2);
    report = fd >= 0 ? fdopen(fd, "w") : nullptr;
    std::atexit([] {
        if (!report) return;
        std::fprintf(report,
                     "fuzz_atx: chunk ends: %zu, inside a character: %zu, inside a tag: %zu, inside an entity: %zu, "
                     "inside a link: %zu\n",
                     chunk_ends, ends_in_character, ends_in_tag, ends_in_entity, ends_in_link);
        std::fflush(report);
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
