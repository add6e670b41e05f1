// The search corpus: loading, finding words forwards and backwards, and the
// record that holds each hit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/search_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    text_search::SearchCorpus c(bytes);
    const int32_t n = c.length();
    if (n < 0) __builtin_trap();
    // Words taken from the corpus itself, a fixed one, and one that cannot be there.
    const std::string words[] = {std::string(bytes.substr(size / 3, 4)), std::string(bytes.substr(size / 2, 1)), "roma",
                                 "\xC3\x80", "zzzz\xFF"};
    for (const std::string& w : words) {
        for (int32_t from : {0, n / 2, n, -5, n + 5}) {
            for (int dir : {1, -1}) {
                int32_t at = c.find(w, from, dir);
                if (at < -1 || at >= n) __builtin_trap();
                if (at >= 0) c.record_at(at);
            }
        }
    }
    for (const auto& r : c.records()) {
        if (r.marker < 0 || r.marker >= r.marker_end || r.marker_end > r.text_start || r.text_start > n)
            __builtin_trap();
        if (c.marker_position(r.code) < 0) __builtin_trap();
        // A record's text starts where it says; an empty record's text start
        // is the next record's marker.
        auto hit = c.record_at(r.text_start);
        if (!hit || (hit->record.marker == r.marker ? hit->offset != 0 : hit->record.marker != r.text_start))
            __builtin_trap();
    }
    c.record_at(-1);
    c.record_at(n);
    return 0;
}
