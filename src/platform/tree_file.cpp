/*
 * Reads and writes the line-based tree file format. parse_tree_file walks the bytes line by line,
 * checks the header once, skips blanks and comments, splits each row into five tab-separated
 * fields and checks the numbers with parse_int before clamping them into a TreeFileRow.
 * write_tree_file produces text that parse_tree_file reads back: it clamps the same ranges and
 * blanks the characters that would break a line.
 */
#include "platform/tree_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/paths.h"
#include "platform/title_file.h"

namespace platform {

namespace {

// Cuts s to at most n bytes without splitting a UTF-8 sequence.
std::string cut_utf8(std::string_view s, size_t n) {
    if (s.size() <= n) return std::string(s);
    size_t end = n;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return std::string(s.substr(0, end));
}

bool parse_int(std::string_view f, long long lo, long long hi, long long& out) {
    if (f.empty()) return false;
    long long v = 0;
    // from_chars must consume the whole field, so "7 ", "+7" and "7x" are rejected; both bounds
    // are inclusive.
    auto [p, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    if (ec != std::errc() || p != f.data() + f.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

TreeFileResult parse_tree_file(std::string_view bytes, size_t max_rows) {
    TreeFileResult r;
    size_t pos = 0;
    int line_no = 0;
    bool header = false;
    // Returns a copy of r with the error set. The rows read before the faulty line stay in it, and
    // ok stays false.
    auto fail = [&](const std::string& what) {
        r.error_line = line_no;
        r.error = "line " + std::to_string(line_no) + ": " + what;
        return r;
    };
    while (pos < bytes.size()) {
        size_t nl = bytes.find('\n', pos);
        std::string_view line = bytes.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? bytes.size() : nl + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!header) {
            // The byte order mark is removed only from the first line, and that line must be
            // exactly the header, so a blank or comment line before it fails.
            if (line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
            if (line != kTreeFileHeader) return fail("not a tree file (no \"" + std::string(kTreeFileHeader) + "\")");
            header = true;
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        // The limit is checked only when a further data row arrives, so a file with exactly
        // max_rows rows reads as ok and not truncated. A truncated read still sets ok.
        if (r.rows.size() >= max_rows) {
            r.truncated = true;
            r.ok = true;
            r.error_line = line_no;
            r.error = "more than " + std::to_string(max_rows) + " rows: the rest is left out";
            return r;
        }
        std::string_view f[5];
        size_t start = 0;
        for (int k = 0; k < 4; ++k) {
            size_t tab = line.find('\t', start);
            if (tab == std::string_view::npos) return fail("fewer than five fields");
            f[k] = line.substr(start, tab - start);
            start = tab + 1;
        }
        // The text field takes the rest of the line, tabs included.
        f[4] = line.substr(start);
        long long level = 0, data = 0, picture = 0, expanded = 0;
        if (!parse_int(f[0], 0, 1 << 20, level)) return fail("bad level");
        if (!parse_int(f[1], INT32_MIN, INT32_MAX, data)) return fail("bad data value");
        if (!parse_int(f[2], -1, 255, picture)) return fail("bad picture number");
        if (!parse_int(f[3], 0, 1, expanded)) return fail("bad expanded flag");
        TreeFileRow row;
        // A row is at most one level deeper than the row kept before it, and the first row is
        // always level 0: levels 0, 5, 2 become 0, 1, 2.
        int most = r.rows.empty() ? 0 : r.rows.back().level + 1;
        row.level = static_cast<int>(std::min<long long>({level, most, kMaxTreeLevel}));
        row.data = static_cast<int32_t>(data);
        row.picture = static_cast<int>(picture);
        row.expanded = expanded == 1;
        row.text = cut_utf8(f[4], kMaxTreeText);
        r.rows.push_back(std::move(row));
    }
    if (!header) {
        // Only zero bytes reach here, because any line at all, even an empty one, was already
        // checked against the header.
        line_no = 1;
        return fail("empty file");
    }
    r.ok = true;
    return r;
}

std::string write_tree_file(const std::vector<TreeFileRow>& rows) {
    std::string out = std::string(kTreeFileHeader) + "\n# level\tdata\tpicture\texpanded\ttext\n";
    for (const TreeFileRow& row : rows) {
        std::string text = row.text;
        for (char& c : text)
            if (c == '\t' || c == '\r' || c == '\n') c = ' ';
        // Levels are clamped only to the format's range; the reader then limits each one to one
        // more than the row before.
        out += std::to_string(std::clamp(row.level, 0, kMaxTreeLevel)) + '\t' + std::to_string(row.data) + '\t' +
               std::to_string(std::clamp(row.picture, -1, 255)) + '\t' + (row.expanded ? "1" : "0") + '\t' +
               cut_utf8(text, kMaxTreeText) + '\n';
    }
    return out;
}

}  // namespace platform
