/*
 * Small numeric helpers: sql_num prints an integer for SQL, and round_half_even rounds ties to
 * even, which to_pixels uses when it turns twips into 16-bit pixels.
 */
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::string sql_num(int64_t n) { return n >= 0 ? " " + std::to_string(n) : std::to_string(n); }

double round_half_even(double v) {
    if (!std::isfinite(v)) return v;
    double f = std::floor(v);
    double diff = v - f;
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    // A tie goes to the even neighbour: -2.5 has f = -3, which is odd, so the result is -2.
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

int16_t to_pixels(double twips, int16_t twips_per_pixel) {
    const double v = round_half_even(twips / (twips_per_pixel > 0 ? twips_per_pixel : 15));
    if (std::isnan(v)) return 0;
    return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
}

}  // namespace platform
