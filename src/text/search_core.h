#pragma once
// The full-text search over the search corpus ("text\vundrel.txt"), without
// any control: the corpus is held in memory, searched with memmem, and every
// record is indexed when the corpus is loaded.
//
// The corpus: records "[" code "]" LF text LF, one per index text (see
// docs/formats.md). A marker is "[", 1 to 10 decimal digits, "]" standing at
// the start of the corpus or right after an LF, followed by an LF.
//
// Positions count Unicode code points of the corpus text from 0, exactly as
// the rich-text pane counts them when it holds the same text as plain text
// (invalid UTF-8 bytes and NUL are one U+FFFD each; CR LF and a lone CR are
// one LF), so a position found here can be given to the pane and back.
//
// API:
//   SearchCorpus c(bytes);          // the file's bytes (or the pane's text)
//   c.find(word, from, +1)          // first hit starting at or after `from`
//   c.find(word, before, -1)        // last hit starting before `before`
//       -> position, or -1 when none. Letter case is ignored (both sides are
//          lowered code point by code point, as the pane's find_phrase does);
//          an occurrence that overlaps a record marker is skipped; an empty
//          word finds nothing.
//   c.record_at(pos)                // the record that holds a position:
//       code digits as they stand in the marker, its numeric value, where the
//       marker starts, where the record's text starts, and pos's offset in
//       the text (pos - text_start; negative on the marker). nullopt before
//       the first marker.
//   c.marker_position(code)         // "[" of the first record of a code, -1
//   c.records()                     // every record in corpus order
//
// Cost: loading is one linear pass over the bytes, holding the lowered
// UTF-8 (about the corpus's size) and little else; each find is one memmem pass over
// the lowered UTF-8 (backwards in growing windows) plus a binary search per
// hit; bench/search_bench.cpp measures it on a 5 MB corpus.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace text_search {

struct CorpusRecord {
    std::string digits;      // the code as written in the marker
    int64_t code = 0;        // its value
    int32_t marker = 0;      // position of "["
    int32_t marker_end = 0;  // position after "]"
    int32_t text_start = 0;  // position of the record's first text character (after the LF)
};

struct RecordHit {
    CorpusRecord record;
    int32_t offset = 0;  // position - record.text_start
};

class SearchCorpus {
public:
    SearchCorpus() = default;
    explicit SearchCorpus(std::string_view bytes);

    // Number of code points of the corpus text.
    int32_t length() const { return length_; }
    // direction > 0: forwards from `from` (a hit may start there);
    // otherwise backwards: the last hit that starts before `from`.
    int32_t find(std::string_view word, int32_t from, int direction) const;
    std::optional<RecordHit> record_at(int32_t pos) const;
    int32_t marker_position(int64_t code) const;
    const std::vector<CorpusRecord>& records() const { return records_; }

private:
    size_t byte_of(int32_t pos) const;               // byte offset in lowered_ of a position
    int32_t pos_of(size_t byte) const;               // position of a byte offset (a character start)
    bool on_marker(size_t start, size_t end) const;  // bytes [start, end) overlap a marker

    std::string lowered_;                // the corpus, lowered, as UTF-8
    std::vector<uint32_t> checkpoints_;  // byte offset of every kStep-th position
    std::vector<CorpusRecord> records_;
    std::vector<std::pair<size_t, size_t>> marker_bytes_;  // byte range of each marker "[...]"
    int32_t length_ = 0;
};

// Lowers a word the way the corpus is lowered (UTF-8 in, UTF-8 out).
std::string lower_for_search(std::string_view word);

}  // namespace text_search
