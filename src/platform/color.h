#pragma once
#include <algorithm>
#include <cstdint>

#include "platform/numbers.h"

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

// A colour stored as a number in a title's row, rounded half to even. Two
// readings: a value outside 0..0xFFFFFF (or not a number) is black; or a
// value below 0 (or not a number) is black and one above is 0xFFFFFF.
inline Color color_or_black(double v) {
    const double r = round_half_even(v);
    return r >= 0 && r <= 0xFFFFFF ? static_cast<Color>(r) : 0;
}
inline Color color_clamped(double v) {
    const double c = round_half_even(v);
    if (!(c >= 0)) return 0;
    return static_cast<Color>(std::min(c, double(0xFFFFFF)));
}

constexpr int kTwipsPerPixel = 15;

}  // namespace platform
