// .hsp hot-spot maps: the parser, hit tests and the writer reading back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/hot_spot_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    platform::HotSpotMap map = platform::parse_hot_spot_map(text);
    for (int y = -1; y < 480; y += 37)
        for (int x = -1; x < 640; x += 41) map.area_at(x, y);
    // What the writer makes reads back as the same areas.
    platform::HotSpotMap again = platform::parse_hot_spot_map(platform::format_hot_spot_map(map));
    if (again.areas.size() != map.areas.size()) __builtin_trap();
    return 0;
}
