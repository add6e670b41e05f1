#pragma once
#include <cstdint>
#include <string>

namespace platform {

// The one way a number enters an SQL text or a find criterion: decimal, with a
// blank before a number that is not negative ("padre=" + sql_num(314) gives
// "padre= 314", sql_num(-1) gives "-1"). Only integers can be spliced, so no
// text from outside can ever change a query.
std::string sql_num(int64_t n);

// Rounds to the nearest whole number, halves to the even neighbour (12.5 -> 12, 13.5 -> 14).
double round_half_even(double v);

// A length or place in twips as whole pixels: rounded halves to even, held to
// 16 bits. A scale that is not positive counts as 15 twips per pixel.
int16_t to_pixels(double twips, int16_t twips_per_pixel);

}  // namespace platform
