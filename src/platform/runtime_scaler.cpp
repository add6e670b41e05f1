#include "platform/runtime_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Sampling tables of a linear scaling of n source pixels to m: output i reads
// source at[i] and at[i] + 1, w[i] of 256 towards the second. The second is
// always inside the source (the last pixel is read as the second of a pair
// with weight 256), so that a pair can be loaded at once.
void make_table(int n, int m, std::vector<int>& at, std::vector<uint16_t>& w) {
    at.assign(size_t(m), 0);
    w.assign(size_t(m), 0);
    for (int i = 0; i < m; ++i) {
        double u = (i + 0.5) * n / double(m) - 0.5;
        if (u < 0) u = 0;
        int a = int(u);
        int wt = int(std::lround((u - a) * 256));
        if (wt == 256) ++a, wt = 0;
        if (a >= n - 1) a = n - 1, wt = 0;
        if (a == n - 1 && n >= 2) a = n - 2, wt = 256;
        at[size_t(i)] = a;
        w[size_t(i)] = uint16_t(wt);
    }
}

// Blends two xRGB pixels, w of 256 towards b (each byte: (a * (256 - w) + b * w) >> 8).
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = 256 - w;
    uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    uint32_t g = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8) & 0x00FF00u;
    return rb | g;
}

constexpr uint32_t kOpaque = 0xFF000000u;

// out = blend(a, b, w) for n pixels, opaque.
void blend_rows(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wv = _mm_set1_epi16(short(w));
    const __m128i vv = _mm_set1_epi16(short(256 - w));
    const __m128i opaque = _mm_set1_epi32(int(kOpaque));
    for (; i + 4 <= n; i += 4) {
        __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), vv),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wv));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), vv),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wv));
        __m128i r = _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(r, opaque));
    }
#endif
    for (; i < n; ++i) out[i] = blend(a[i], b[i], w) | kOpaque;
}

void opaque_copy(const uint32_t* a, uint32_t* out, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(int(kOpaque));
    for (; i + 4 <= n; i += 4) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(p, opaque));
    }
#endif
    for (; i < n; ++i) out[i] = a[i] | kOpaque;
}

}  // namespace

void FrameScaler::set_sizes(int sw, int sh, int dw, int dh) {
    sw = std::max(sw, 1), sh = std::max(sh, 1), dw = std::max(dw, 1), dh = std::max(dh, 1);
    if (sw == sw_ && sh == sh_ && dw == dw_ && dh == dh_) return;
    sw_ = sw, sh_ = sh, dw_ = dw, dh_ = dh;
    make_table(sw_, dw_, col_at_, col_w_);
    make_table(sh_, dh_, row_at_, row_w_);
    col_weights_.assign(size_t(dw_) * 8, 0);
    for (size_t i = 0; i < size_t(dw_); ++i)
        for (size_t k = 0; k < 4; ++k) {
            col_weights_[i * 8 + k] = uint16_t(256 - col_w_[i]);
            col_weights_[i * 8 + 4 + k] = col_w_[i];
        }
    for (auto& row : across_) row.assign(size_t(dw_), 0);
    across_row_[0] = across_row_[1] = -1;
}

void FrameScaler::dest_area(int sx, int sy, int sw, int sh, int& x0, int& y0, int& x1, int& y1) const {
    // Output pixel i samples around source (i + 0.5) * s / d - 0.5: one pixel
    // of margin each side covers the pair it reads.
    x0 = int(std::floor((sx - 1) * double(dw_) / sw_)) - 1;
    x1 = int(std::ceil((sx + sw + 1) * double(dw_) / sw_)) + 1;
    y0 = int(std::floor((sy - 1) * double(dh_) / sh_)) - 1;
    y1 = int(std::ceil((sy + sh + 1) * double(dh_) / sh_)) + 1;
    x0 = std::clamp(x0, 0, dw_), x1 = std::clamp(x1, 0, dw_);
    y0 = std::clamp(y0, 0, dh_), y1 = std::clamp(y1, 0, dh_);
}

void FrameScaler::scale_row(const uint32_t* row, uint32_t* out, int x0, int x1) const {
    int i = x0;
    if (sw_ >= 2) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        // One output pixel: its source pair as eight 16-bit lanes, weighted,
        // the two halves added: the low four lanes hold the result.
        auto one = [&](int k) {
            __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + col_at_[size_t(k)]));
            __m128i wt = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&col_weights_[size_t(k) * 8]));
            __m128i p = _mm_mullo_epi16(_mm_unpacklo_epi8(pair, zero), wt);
            return _mm_add_epi16(p, _mm_srli_si128(p, 8));
        };
        for (; i + 4 <= x1; i += 4) {
            __m128i ab = _mm_unpacklo_epi64(one(i), one(i + 1));
            __m128i cd = _mm_unpacklo_epi64(one(i + 2), one(i + 3));
            __m128i r = _mm_packus_epi16(_mm_srli_epi16(ab, 8), _mm_srli_epi16(cd, 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), r);
        }
#endif
        for (; i < x1; ++i) {
            const int a = col_at_[size_t(i)];
            out[i] = blend(row[a], row[a + 1], col_w_[size_t(i)]);
        }
        return;
    }
    for (; i < x1; ++i) out[i] = row[0];
}

void FrameScaler::scale(const unsigned char* src, int src_stride, unsigned char* dst, int dst_stride, int x0, int y0,
                        int x1, int y1) {
    x0 = std::clamp(x0, 0, dw_), x1 = std::clamp(x1, 0, dw_);
    y0 = std::clamp(y0, 0, dh_), y1 = std::clamp(y1, 0, dh_);
    if (x1 <= x0 || y1 <= y0) return;
    auto src_row = [&](int sy) { return reinterpret_cast<const uint32_t*>(src + size_t(sy) * size_t(src_stride)); };
    // The same width: the rows are read as they are.
    const bool across = dw_ != sw_;
    across_row_[0] = across_row_[1] = -1;  // the columns differ from call to call
    // Source row sy scaled across (columns x0..x1 valid).
    auto row = [&](int sy) -> const uint32_t* {
        if (!across) return src_row(sy);
        for (int k = 0; k < 2; ++k)
            if (across_row_[k] == sy) return across_[k].data();
        // Replace the slot that holds neither this row nor the one before it.
        int k = across_row_[0] == sy - 1 ? 1 : 0;
        scale_row(src_row(sy), across_[k].data(), x0, x1);
        across_row_[k] = sy;
        return across_[k].data();
    };
    for (int dy = y0; dy < y1; ++dy) {
        auto* out = reinterpret_cast<uint32_t*>(dst + size_t(dy) * size_t(dst_stride));
        const int sy = row_at_[size_t(dy)];
        const uint32_t wy = row_w_[size_t(dy)];
        if (wy == 0) {
            opaque_copy(row(sy) + x0, out + x0, x1 - x0);
        } else if (wy == 256) {
            opaque_copy(row(sy + 1) + x0, out + x0, x1 - x0);
        } else {
            const uint32_t* a = row(sy);
            const uint32_t* b = row(sy + 1);
            blend_rows(a + x0, b + x0, wy, out + x0, x1 - x0);
        }
    }
}

}  // namespace platform
