/*
 * Builds, in one pass, a lowered UTF-8 copy of the corpus whose character count matches the pane's
 * positions. Alongside it the pass builds checkpoints every 256 positions, the list of records and
 * the byte range of each marker; nothing changes after construction. find runs memmem over the
 * lowered bytes, drops hits that overlap a marker through on_marker, and turns the hit's byte
 * offset into a position with pos_of; byte_of maps the other way. record_at and marker_position
 * only read records_.
 */
#include "text/search_core.h"

#include <string.h>

#include <algorithm>
#include <cstdint>

#include "platform/richtext/document.h"

namespace text_search {

namespace {

// byte_of walks at most 255 characters from a checkpoint: position 600 starts at checkpoints_[2]
// (position 512) and steps over 88 characters.
constexpr int32_t kStep = 256;  // positions between two checkpoints
// The first backward window is 64 KiB and doubles each round, so a hit far before the caret costs
// few passes.
constexpr size_t kFirstWindow = 64 * 1024;

// False only for continuation bytes 10xxxxxx, so counting the bytes for which it is true counts
// code points.
bool is_lead(unsigned char b) { return (b & 0xC0) != 0x80; }

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The text as the pane holds it: decoded, CR LF and lone CR as LF.
std::u32string pane_text(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    // decode_utf8_at moves i past the character; a CR followed by LF also swallows the LF, so the
    // pair is one position.
    for (size_t i = 0; i < bytes.size();) {
        char32_t c = platform::richtext::decode_utf8_at(bytes, i);
        if (c == U'\r') {
            c = U'\n';
            if (i < bytes.size() && bytes[i] == '\n') ++i;
        }
        out.push_back(c);
    }
    return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The word goes through the same CR folding and per-character lowering as the corpus, so its bytes
// can match the corpus bytes directly.
std::string lower_for_search(std::string_view word) {
    return platform::richtext::encode_utf8(platform::richtext::to_lower(pane_text(word)));
}

SearchCorpus::SearchCorpus(std::string_view bytes) {
    // Byte offsets are kept in 32 bits: a lowered character is at most three
    // times its bytes, so 1 GiB of input stays well inside them.
    bytes = bytes.substr(0, std::min<size_t>(bytes.size(), size_t{1} << 30));
    // One pass over the bytes into the lowered UTF-8: no decoded copy of the
    // whole text is ever held.
    lowered_.reserve(bytes.size());
    // At most one position per byte, one checkpoint per 256 positions, plus the one pushed after
    // the loop.
    checkpoints_.reserve(bytes.size() / kStep + 2);
    int32_t n = 0;
    // The cap keeps length_ and every position inside int32_t.
    for (size_t i = 0; i < bytes.size() && n < INT32_MAX - 1; ++n) {
        // The checkpoint records the byte where position n starts, before its character is
        // written.
        if (n % kStep == 0) checkpoints_.push_back(static_cast<uint32_t>(lowered_.size()));
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        // Plain ASCII is one byte and one position; NUL and CR go through the decoder below.
        if (b != 0 && b != '\r' && b < 0x80) {
            lowered_.push_back(static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b));
            ++i;
            continue;
        }
        char32_t c = platform::richtext::decode_utf8_at(bytes, i);
        if (c == U'\r') {
            c = U'\n';
            if (i < bytes.size() && bytes[i] == '\n') ++i;
        }
        append_utf8(lowered_, platform::richtext::to_lower(c));
    }
    length_ = n;
    // byte_of(length_) reads checkpoints_[length_ / kStep]; with length 512 that is index 2, which
    // the loop never pushed. An empty corpus gets its single checkpoint here.
    if (length_ % kStep == 0) checkpoints_.push_back(static_cast<uint32_t>(lowered_.size()));
    // Records: "[" 1..10 digits "]" LF at the start or after an LF. They are
    // ASCII, which lowering leaves alone and which no other character's
    // UTF-8 holds, so the lowered bytes are scanned with a position count.
    const std::string_view t = lowered_;
    int32_t pos = 0;
    for (size_t b = 0; b < t.size();) {
        if (t[b] == '[' && (b == 0 || t[b - 1] == '\n')) {
            size_t j = b + 1;
            while (j < t.size() && j - b <= 10 && is_digit(t[j])) ++j;
            // At least one digit, then "]" and an LF.
            if (j > b + 1 && j + 1 < t.size() && t[j] == ']' && t[j + 1] == '\n') {
                CorpusRecord r;
                r.digits.assign(t.substr(b + 1, j - b - 1));
                r.code = std::stoll(r.digits);
                r.marker = pos;
                // Markers are ASCII, so bytes equal positions: "[42]\n" at position 100 gives
                // marker_end 104 and text_start 105.
                r.marker_end = pos + static_cast<int32_t>(j + 1 - b);
                r.text_start = pos + static_cast<int32_t>(j + 2 - b);
                records_.push_back(std::move(r));
                marker_bytes_.push_back({b, j + 1});
                pos += static_cast<int32_t>(j + 2 - b);
                b = j + 2;
                continue;
            }
        }
        // Only lead bytes start a new position.
        if (is_lead(static_cast<unsigned char>(t[b]))) ++pos;
        ++b;
    }
}

size_t SearchCorpus::byte_of(int32_t pos) const {
    pos = std::clamp(pos, 0, length_);
    // The checkpoints are empty only for a default-constructed corpus, whose lowered_ is empty
    // too.
    size_t b = checkpoints_.empty() ? 0 : checkpoints_[static_cast<size_t>(pos / kStep)];
    for (int32_t n = pos % kStep; n > 0; --n) {
        ++b;
        while (b < lowered_.size() && !is_lead(static_cast<unsigned char>(lowered_[b]))) ++b;
    }
    return b;
}

int32_t SearchCorpus::pos_of(size_t byte) const {
    // The last checkpoint at or before the byte; checkpoints_[0] is 0, so k is never negative for
    // a built corpus.
    auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), byte);
    size_t k = static_cast<size_t>(it - checkpoints_.begin()) - 1;
    int32_t pos = static_cast<int32_t>(k) * kStep;
    for (size_t b = checkpoints_[k]; b < byte; ++b)
        if (is_lead(static_cast<unsigned char>(lowered_[b]))) ++pos;
    return pos;
}

bool SearchCorpus::on_marker(size_t start, size_t end) const {
    // Markers are sorted and disjoint, so the last one starting before end is the only one that
    // needs checking: an earlier marker that overlaps implies this one does.
    auto it = std::lower_bound(marker_bytes_.begin(), marker_bytes_.end(), end,
                               [](const std::pair<size_t, size_t>& m, size_t e) { return m.first < e; });
    if (it == marker_bytes_.begin()) return false;
    --it;
    return it->second > start;
}

int32_t SearchCorpus::find(std::string_view word, int32_t from, int direction) const {
    const std::string w = lower_for_search(word);
    // An empty word or one longer than the corpus finds nothing.
    if (w.empty() || lowered_.size() < w.size()) return -1;
    const char* base = lowered_.data();
    const size_t size = lowered_.size();
    auto valid = [&](size_t hit_byte) { return !on_marker(hit_byte, hit_byte + w.size()); };
    if (direction > 0) {
        size_t b = byte_of(from);
        while (b + w.size() <= size) {
            const void* h = memmem(base + b, size - b, w.data(), w.size());
            if (!h) return -1;
            size_t hb = static_cast<size_t>(static_cast<const char*>(h) - base);
            if (valid(hb)) return pos_of(hb);
            // A hit on a marker is passed over by one byte and the search goes on.
            b = hb + 1;
        }
        return -1;
    }
    // Backwards: windows of growing size below the limit; the last hit that
    // starts in a window is the answer when there is one.
    size_t hi = byte_of(from);  // hits must start before this byte
    size_t window = kFirstWindow;
    while (hi > 0) {
        size_t lo = hi > window ? hi - window : 0;
        // A hit starting at hi - 1 still fits whole inside the searched bytes.
        size_t end = std::min(size, hi - 1 + w.size());
        size_t best = SIZE_MAX;
        size_t b = lo;
        while (b < hi && b + w.size() <= end) {
            const void* h = memmem(base + b, end - b, w.data(), w.size());
            if (!h) break;
            size_t hb = static_cast<size_t>(static_cast<const char*>(h) - base);
            if (hb >= hi) break;
            // Later hits overwrite earlier ones, so the last valid hit below hi wins; an older
            // window is searched only when this one has none.
            if (valid(hb)) best = hb;
            b = hb + 1;
        }
        if (best != SIZE_MAX) return pos_of(best);
        hi = lo;
        window *= 2;
    }
    return -1;
}

std::optional<RecordHit> SearchCorpus::record_at(int32_t pos) const {
    // The first record whose marker is after pos; the record before it holds pos, with a negative
    // offset when pos is on its marker.
    auto it = std::upper_bound(records_.begin(), records_.end(), pos,
                               [](int32_t p, const CorpusRecord& r) { return p < r.marker; });
    if (it == records_.begin()) return std::nullopt;
    --it;
    return RecordHit{*it, pos - it->text_start};
}

int32_t SearchCorpus::marker_position(int64_t code) const {
    // A linear scan returns the first record with the code.
    for (const CorpusRecord& r : records_)
        if (r.code == code) return r.marker;
    return -1;
}

}  // namespace text_search
