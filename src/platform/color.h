#pragma once
#include <cstdint>

namespace platform {

// Colours are held the way the titles store them: red in the low byte,
// then green, then blue (value = r + 256 * g + 65536 * b).
using Color = uint32_t;

constexpr Color rgb(int r, int g, int b) {
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr double color_r(Color c) { return (c & 0xFF) / 255.0; }
constexpr double color_g(Color c) { return ((c >> 8) & 0xFF) / 255.0; }
constexpr double color_b(Color c) { return ((c >> 16) & 0xFF) / 255.0; }

constexpr int kTwipsPerPixel = 15;

}  // namespace platform
