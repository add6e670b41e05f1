/*
 * Reads and writes hot-spot maps as text: an "HSP 1" header line, then one "rect" or "poly" line
 * per numbered area, in picture pixels. Parsing is all or nothing: any line that is malformed, out
 * of range or unknown gives a map with no area, as does a missing header. Hit testing applies the
 * even-odd rule to pixel centres. area_at() returns the first matching area in file order.
 * format_hot_spot_map() writes rectangles built by rect() back as "rect" lines.
 */
#include "platform/hot_spot_map.h"

#include <charconv>
#include <sstream>

#include "platform/bounded_read.h"
#include "platform/paths.h"

namespace platform {

namespace {

// Only the writer uses this string. The parser compares the two words one by one, so extra blanks
// between them are accepted.
constexpr const char* kHeader = "HSP 1";

// Splits a line at blanks and tabs.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// A whole-word decimal integer within +-1,000,000 (coordinates and ids).
bool to_int(const std::string& w, int& v) {
    const char* b = w.data();
    const char* e = b + w.size();
    // from_chars takes no leading blank or '+', and p == e rejects trailing text such as "12px".
    // An int overflow sets ec.
    auto [p, ec] = std::from_chars(b, e, v);
    return ec == std::errc() && p == e && v >= -1000000 && v <= 1000000;
}

}  // namespace

HotSpotArea HotSpotArea::rect(int id, int x1, int y1, int x2, int y2) {
    HotSpotArea a;
    a.id = id;
    // Corners run (x1,y1), (x2,y1), (x2,y2), (x1,y2): the order is_rect() checks for.
    a.xs = {x1, x2, x2, x1};
    a.ys = {y1, y1, y2, y2};
    return a;
}

HotSpotArea HotSpotArea::polygon(int id, std::vector<int> xs, std::vector<int> ys) {
    HotSpotArea a;
    a.id = id;
    a.xs = std::move(xs);
    a.ys = std::move(ys);
    return a;
}

bool HotSpotArea::is_rect() const {
    // This also needs positive width and height, so a degenerate four-point outline is written as
    // a poly.
    return xs.size() == 4 && ys.size() == 4 && xs[0] == xs[3] && xs[1] == xs[2] && ys[0] == ys[1] && ys[2] == ys[3] &&
           xs[1] > xs[0] && ys[2] > ys[0];
}

bool HotSpotArea::contains(int x, int y) const {
    // Fewer than three vertices, or unequal coordinate counts, never contain a point.
    if (xs.size() < 3 || xs.size() != ys.size()) return false;
    // Even-odd rule on the pixel's centre: a rectangle (x1, y1)-(x2, y2)
    // then holds exactly the pixels x1 <= x < x2, y1 <= y < y2.
    double px = x + 0.5, py = y + 0.5;
    bool in = false;
    size_t n = xs.size();
    // j trails i by one, which also covers the closing edge from the last vertex to the first.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        double xi = xs[i], yi = ys[i], xj = xs[j], yj = ys[j];
        // The straddle test makes yj != yi, so the division is safe. For rect 0,0-10,10, pixel 9's
        // centre 9.5 lies left of the edge at x=10, so it is inside. Pixel 10's centre 10.5 lies
        // right of both edges, so it is outside.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

int HotSpotMap::area_at(int x, int y) const {
    // Overlapping areas resolve to the one listed first.
    for (const HotSpotArea& a : areas)
        if (a.contains(x, y)) return a.id;
    return -1;
}

HotSpotMap parse_hot_spot_map(const std::string& text) {
    HotSpotMap map;
    std::istringstream in(text);
    std::string line;
    bool header = false;
    while (std::getline(in, line)) {
        // Lines ending in CRLF parse like lines ending in LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w = words(line);
        // Blank lines and '#' comment lines are skipped everywhere, even before the header.
        // words() never yields an empty word.
        if (w.empty() || w[0][0] == '#') continue;
        if (!header) {
            // The first meaningful line must be exactly the header's two words.
            if (w.size() != 2 || w[0] != "HSP" || w[1] != "1") return {};
            header = true;
            continue;
        }
        // Any line that is not a well-formed area makes the whole file corrupt.
        std::vector<int> v;
        for (size_t i = 1; i < w.size(); ++i) {
            int n = 0;
            if (!to_int(w[i], n)) return {};
            v.push_back(n);
        }
        // Ids are non-negative, so area_at's -1 can never be a real id.
        if (v.empty() || v[0] < 0) return {};
        if (w[0] == "rect") {
            // A rect is its id plus x1 y1 x2 y2, with x2 > x1 and y2 > y1.
            if (v.size() != 5 || v[3] <= v[1] || v[4] <= v[2]) return {};
            map.areas.push_back(HotSpotArea::rect(v[0], v[1], v[2], v[3], v[4]));
        } else if (w[0] == "poly") {
            // A poly is its id plus at least three x,y pairs, so the count is odd and at least
            // seven.
            if (v.size() < 7 || v.size() % 2 != 1) return {};
            HotSpotArea a;
            a.id = v[0];
            for (size_t i = 1; i < v.size(); i += 2) {
                a.xs.push_back(v[i]);
                a.ys.push_back(v[i + 1]);
            }
            map.areas.push_back(std::move(a));
        } else {
            return {};
        }
    }
    // Text with no header line, such as empty text, gives no areas.
    if (!header) return {};
    return map;
}

HotSpotMap load_hot_spot_map(const std::string& path) {
    std::string text;
    // A file that cannot be read gives the same empty map as a corrupt one.
    if (!read_bounded_file(resolve_path(path), text)) return {};
    return parse_hot_spot_map(text);
}

std::string format_hot_spot_map(const HotSpotMap& map) {
    std::string out = std::string(kHeader) + "\n";
    for (const HotSpotArea& a : map.areas) {
        if (a.is_rect()) {
            // x2 and y2 come from corners 1 and 2, as rect() stored them.
            out += "rect " + std::to_string(a.id) + " " + std::to_string(a.xs[0]) + " " + std::to_string(a.ys[0]) +
                   " " + std::to_string(a.xs[1]) + " " + std::to_string(a.ys[2]) + "\n";
        } else {
            out += "poly " + std::to_string(a.id);
            // If the two vectors differ in length, only the shorter count of pairs is written.
            for (size_t i = 0; i < a.xs.size() && i < a.ys.size(); ++i)
                out += " " + std::to_string(a.xs[i]) + " " + std::to_string(a.ys[i]);
            out += "\n";
        }
    }
    return out;
}

}  // namespace platform
