#pragma once
#include <string>
#include <vector>

namespace platform {

// A hot-spot map: numbered areas (rectangles and polygons) over a picture.
// The text format is described in docs/formats.md.
struct HotSpotArea {
    int id = 0;
    std::vector<int> xs, ys;  // a rectangle is stored as its four corners
};

struct HotSpotMap {
    std::vector<HotSpotArea> areas;
    // The first area that contains the point, or -1.
    int area_at(int x, int y) const;
};

// Parses a .hsp file; a missing or corrupt file gives a map with no area.
HotSpotMap load_hot_spot_map(const std::string& path);
HotSpotMap parse_hot_spot_map(const std::string& text);

}  // namespace platform
