#pragma once
#include <string>
#include <vector>

namespace platform {

// A hot-spot map: numbered areas (rectangles and polygons) over a picture,
// in pixels of the picture. The text format is described in docs/formats.md.
struct HotSpotArea {
    int id = 0;
    std::vector<int> xs, ys;  // a rectangle is stored as its four corners

    // The rectangle from (x1, y1) to (x2, y2): covers the pixels x1 <= x < x2, y1 <= y < y2.
    static HotSpotArea rect(int id, int x1, int y1, int x2, int y2);
    static HotSpotArea polygon(int id, std::vector<int> xs, std::vector<int> ys);
    // True when the area is an axis-aligned rectangle stored as rect() stores it.
    bool is_rect() const;
    // True when the pixel (x, y) lies in the area (its centre is inside the outline).
    bool contains(int x, int y) const;
};

struct HotSpotMap {
    std::vector<HotSpotArea> areas;
    // The id of the first area that contains the point, or -1.
    int area_at(int x, int y) const;
};

// Parses a .hsp file; a missing or corrupt file gives a map with no area.
HotSpotMap load_hot_spot_map(const std::string& path);
HotSpotMap parse_hot_spot_map(const std::string& text);
// Writes a map in the .hsp format (what parse_hot_spot_map reads back).
std::string format_hot_spot_map(const HotSpotMap& map);

}  // namespace platform
