#include "platform/hot_spot_map.h"

namespace platform {
int HotSpotMap::area_at(int, int) const { return -1; }
HotSpotMap load_hot_spot_map(const std::string&) { return {}; }
HotSpotMap parse_hot_spot_map(const std::string&) { return {}; }
}  // namespace platform
