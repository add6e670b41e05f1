#include "text/search_core.h"

#include <string.h>

#include <algorithm>
#include <cstdint>

#include "platform/richtext/document.h"

namespace text_search {

namespace {

constexpr int32_t kStep = 256;  // positions between two checkpoints
constexpr size_t kFirstWindow = 64 * 1024;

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
    std::u32string chars = platform::richtext::decode_utf8(bytes);
    std::u32string out;
    out.reserve(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == U'\r') {
            out.push_back(U'\n');
            if (i + 1 < chars.size() && chars[i + 1] == U'\n') ++i;
        } else {
            out.push_back(chars[i]);
        }
    }
    return out;
}

}  // namespace

std::string lower_for_search(std::string_view word) {
    return platform::richtext::encode_utf8(platform::richtext::to_lower(pane_text(word)));
}

SearchCorpus::SearchCorpus(std::string_view bytes) {
    std::u32string text = pane_text(bytes);
    length_ = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX - 1));
    text.resize(static_cast<size_t>(length_));
    // Records: "[" 1..10 digits "]" LF at the start or after an LF.
    for (int32_t i = 0; i < length_; ++i) {
        if (text[i] != U'[' || (i > 0 && text[i - 1] != U'\n')) continue;
        int32_t j = i + 1;
        while (j < length_ && j - i <= 10 && text[j] >= U'0' && text[j] <= U'9') ++j;
        if (j == i + 1 || j - i > 11 || j + 1 >= length_ || text[j] != U']' || text[j + 1] != U'\n') continue;
        CorpusRecord r;
        for (int32_t k = i + 1; k < j; ++k) r.digits.push_back(static_cast<char>(text[k]));
        r.code = std::stoll(r.digits);
        r.marker = i;
        r.marker_end = j + 1;
        r.text_start = j + 2;
        records_.push_back(std::move(r));
        i = j + 1;
    }
    lowered_.reserve(bytes.size() + 16);
    checkpoints_.reserve(static_cast<size_t>(length_ / kStep) + 1);
    for (int32_t i = 0; i < length_; ++i) {
        if (i % kStep == 0) checkpoints_.push_back(lowered_.size());
        const char32_t c = text[i];
        append_utf8(lowered_, c < 0x80 ? (c >= U'A' && c <= U'Z' ? c + 32 : c) : platform::richtext::to_lower(c));
    }
    if (length_ % kStep == 0) checkpoints_.push_back(lowered_.size());
    marker_bytes_.reserve(records_.size());
    for (const CorpusRecord& r : records_) marker_bytes_.push_back({byte_of(r.marker), byte_of(r.marker_end)});
}

size_t SearchCorpus::byte_of(int32_t pos) const {
    pos = std::clamp(pos, 0, length_);
    size_t b = checkpoints_.empty() ? 0 : checkpoints_[static_cast<size_t>(pos / kStep)];
    for (int32_t n = pos % kStep; n > 0; --n) {
        ++b;
        while (b < lowered_.size() && !is_lead(static_cast<unsigned char>(lowered_[b]))) ++b;
    }
    return b;
}

int32_t SearchCorpus::pos_of(size_t byte) const {
    auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), byte);
    size_t k = static_cast<size_t>(it - checkpoints_.begin()) - 1;
    int32_t pos = static_cast<int32_t>(k) * kStep;
    for (size_t b = checkpoints_[k]; b < byte; ++b)
        if (is_lead(static_cast<unsigned char>(lowered_[b]))) ++pos;
    return pos;
}

bool SearchCorpus::on_marker(size_t start, size_t end) const {
    auto it = std::lower_bound(marker_bytes_.begin(), marker_bytes_.end(), end,
                               [](const std::pair<size_t, size_t>& m, size_t e) { return m.first < e; });
    if (it == marker_bytes_.begin()) return false;
    --it;
    return it->second > start;
}

int32_t SearchCorpus::find(std::string_view word, int32_t from, int direction) const {
    const std::string w = lower_for_search(word);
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
        size_t end = std::min(size, hi - 1 + w.size());
        size_t best = SIZE_MAX;
        size_t b = lo;
        while (b < hi && b + w.size() <= end) {
            const void* h = memmem(base + b, end - b, w.data(), w.size());
            if (!h) break;
            size_t hb = static_cast<size_t>(static_cast<const char*>(h) - base);
            if (hb >= hi) break;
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
    auto it = std::upper_bound(records_.begin(), records_.end(), pos,
                               [](int32_t p, const CorpusRecord& r) { return p < r.marker; });
    if (it == records_.begin()) return std::nullopt;
    --it;
    return RecordHit{*it, pos - it->text_start};
}

int32_t SearchCorpus::marker_position(int64_t code) const {
    for (const CorpusRecord& r : records_)
        if (r.code == code) return r.marker;
    return -1;
}

}  // namespace text_search
