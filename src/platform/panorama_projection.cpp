// The projection of an opened panorama (view bounds, box and picture points,
// hot spots) and the renderer that draws its views.
#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/panorama.h"
#include "platform/panorama_internal.h"

namespace platform {

using panorama_internal::kDeg;
using panorama_internal::kPi;

namespace {

constexpr int kAngleSteps = 2048;  // entries of the renderer's angle table

double wrap_degrees(double a) {
    double r = std::fmod(a, 360.0);
    if (r < 0) r += 360.0;
    if (r >= 360.0) r = 0.0;
    return r;
}

}  // namespace

// ---- Projection ------------------------------------------------------------------

double PanoramaImage::max_zoom(int box_w, int box_h) const {
    if (box_w <= 0 || box_h <= 0) box_w = 4, box_h = 3;
    double cover = (top_deg_ + bottom_deg_) * kDeg;
    double z = 2 * std::atan(std::tan(cover / 2) * box_w / box_h) / kDeg;
    return std::min(z, kMaxZoom);
}

void PanoramaImage::tilt_bounds(double zoom, int box_w, int box_h, double& lo, double& hi) const {
    if (box_w <= 0 || box_h <= 0) box_w = 4, box_h = 3;
    double half = std::atan(std::tan(zoom * kDeg / 2) * box_h / box_w) / kDeg;
    lo = half - bottom_deg_;
    hi = top_deg_ - half;
    if (lo > hi) lo = hi = (lo + hi) / 2;
}

PanoramaView PanoramaImage::clamp(PanoramaView v, int box_w, int box_h) const {
    v.pan = std::isfinite(v.pan) ? wrap_degrees(v.pan) : 0.0;
    if (!std::isfinite(v.zoom)) v.zoom = 70;
    if (!std::isfinite(v.tilt)) v.tilt = 0;
    v.zoom = std::min(std::max(v.zoom, kMinZoom), max_zoom(box_w, box_h));
    double lo, hi;
    tilt_bounds(v.zoom, box_w, box_h, lo, hi);
    v.tilt = std::clamp(v.tilt, lo, hi);
    return v;
}

bool PanoramaImage::box_to_picture(const PanoramaView& v, int box_w, int box_h, double bx, double by, double& px,
                                   double& py) const {
    if (box_w <= 0 || box_h <= 0) return false;
    const double f = (box_w / 2.0) / std::tan(v.zoom * kDeg / 2);
    const double xc = bx - box_w / 2.0, yc = box_h / 2.0 - by;
    const double t = v.tilt * kDeg;
    const double a = f * std::cos(t) - yc * std::sin(t);  // forward, level
    const double b = f * std::sin(t) + yc * std::cos(t);  // up
    const double across = std::hypot(xc, a);
    if (across <= 0) return false;
    const double r = width_ / (2 * kPi);
    double col = pan0_ - v.pan * width_ / 360.0 + std::atan2(xc, a) * r;
    col = std::fmod(col, double(width_));
    if (col < 0) col += width_;
    if (col >= width_) col = 0;
    const double row = horizon_ - b / across * radius_v_;
    if (!(row >= 0 && row < height_)) return false;
    px = col, py = row;
    return true;
}

bool PanoramaImage::picture_to_box(const PanoramaView& v, int box_w, int box_h, double px, double py, double& bx,
                                   double& by) const {
    if (box_w <= 0 || box_h <= 0) return false;
    const double r = width_ / (2 * kPi);
    double theta = (px - pan0_) / r + v.pan * kDeg;  // right of the view's direction
    theta = std::remainder(theta, 2 * kPi);
    const double up = (horizon_ - py) / radius_v_;
    const double fwd = std::cos(theta), right = std::sin(theta);
    const double t = v.tilt * kDeg;
    const double z = fwd * std::cos(t) + up * std::sin(t);
    const double y = -fwd * std::sin(t) + up * std::cos(t);
    if (z <= 1e-9) return false;
    const double f = (box_w / 2.0) / std::tan(v.zoom * kDeg / 2);
    bx = box_w / 2.0 + f * right / z;
    by = box_h / 2.0 - f * y / z;
    return true;
}

int PanoramaImage::hot_spot_at(double px, double py) const {
    if (!(px >= 0 && px < width_ && py >= 0 && py < height_)) return -1;
    const int ix = int(px), iy = int(py);
    for (size_t i = 0; i < hot_spots_.size(); ++i) {
        const PanoramaHotSpot& hs = hot_spots_[i];
        int dx = ix - hs.x;
        if (dx < 0) dx += width_;
        if (dx < hs.width && iy >= hs.y && iy - hs.y < hs.height) return int(i);
    }
    return -1;
}

// ---- Rendering -----------------------------------------------------------------

void PanoramaRenderer::build(const PanoramaImage& pano, double tilt, double zoom, int w, int h) {
    serial_ = pano.serial(), w_ = w, h_ = h, tilt_ = tilt, zoom_ = zoom;
    const double f = (w / 2.0) / std::tan(zoom * kDeg / 2);
    const double t = tilt * kDeg;
    abs_xc_.resize(size_t(w));
    for (int i = 0; i < w; ++i) abs_xc_[size_t(i)] = float(std::fabs(i + 0.5 - w / 2.0));
    // Per row: the level-forward part a and the up part b of the ray through
    // the row's centre; a pixel at distance x from the middle column then
    // looks at angle atan(x / a) right of the view, at cylinder height
    // (b / a) / sqrt(1 + (x / a)^2).
    std::vector<double> a(static_cast<size_t>(h)), b(static_cast<size_t>(h));
    double min_a = f;
    for (int j = 0; j < h; ++j) {
        double yc = h / 2.0 - (j + 0.5);
        a[size_t(j)] = std::max(f * std::cos(t) - yc * std::sin(t), f * 1e-3);
        b[size_t(j)] = f * std::sin(t) + yc * std::cos(t);
        min_a = std::min(min_a, a[size_t(j)]);
    }
    const double r_max = (w / 2.0) / min_a * 1.001 + 1e-9;
    const double step = r_max / kAngleSteps;
    const double cols_per_radian = pano.width() / (2 * kPi);
    lut_col_.resize(kAngleSteps + 2);
    lut_s_.resize(kAngleSteps + 2);
    for (int k = 0; k < kAngleSteps + 2; ++k) {
        double u = k * step;
        lut_col_[size_t(k)] = int32_t(std::lround(std::atan(u) * cols_per_radian * 65536.0));
        lut_s_[size_t(k)] = float(1.0 / std::sqrt(1.0 + u * u));
    }
    row_scale_.resize(size_t(h));
    row_k_.resize(size_t(h));
    for (int j = 0; j < h; ++j) {
        row_scale_[size_t(j)] = float(1.0 / (a[size_t(j)] * step));
        row_k_[size_t(j)] = float(b[size_t(j)] / a[size_t(j)] * pano.vertical_scale());
    }
}

namespace {

#if defined(__SSE2__)
// A pixel and its right neighbour (the first pixel after the last one), as
// the low 64 bits.
inline __m128i neighbours(const uint32_t* row, int x0, int width) {
    if (x0 + 1 < width) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x0));
    return _mm_cvtsi64_si128(int64_t(uint64_t(row[x0]) | uint64_t(row[0]) << 32));
}

// Two bilinear samples from the same two picture rows at once (the mirrored
// pixels of a box row): at columns xa and xb (weights fxa, fxb of their right
// neighbours) of rows r0 and r1 (weight fy of r1); weights in 1/256. The
// channels are 16-bit lanes, and no sum exceeds 255 x 256.
inline void blend_pair(const uint32_t* r0, const uint32_t* r1, int width, int xa, int xb, uint32_t fxa, uint32_t fxb,
                       uint32_t fy, uint32_t& out_a, uint32_t& out_b) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i t = _mm_unpacklo_epi64(neighbours(r0, xa, width), neighbours(r0, xb, width));
    const __m128i b = _mm_unpacklo_epi64(neighbours(r1, xa, width), neighbours(r1, xb, width));
    const __m128i wt = _mm_set1_epi16(short(256 - fy)), wb = _mm_set1_epi16(short(fy));
    __m128i va = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), wt), _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb)),
        8);
    __m128i vb = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), wt), _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wb)),
        8);
    // Across: the left pixel's lanes (0-3) by 1 - fx, the right one's (4-7) by fx.
    va = _mm_mullo_epi16(va, _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - fxa)), _mm_set1_epi16(short(fxa))));
    vb = _mm_mullo_epi16(vb, _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - fxb)), _mm_set1_epi16(short(fxb))));
    const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(va, vb), _mm_unpackhi_epi64(va, vb));
    const __m128i px = _mm_packus_epi16(_mm_srli_epi16(sum, 8), zero);
    out_a = uint32_t(_mm_cvtsi128_si32(px)) | 0xFF000000u;
    out_b = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(px, 4))) | 0xFF000000u;
}
#else
inline uint32_t lerp_pixel(uint32_t a, uint32_t b, uint32_t t) {
    const uint32_t u = 256 - t;
    uint32_t rb = (((a & 0xFF00FFu) * u + (b & 0xFF00FFu) * t) >> 8) & 0xFF00FFu;
    uint32_t g = (((a & 0x00FF00u) * u + (b & 0x00FF00u) * t) >> 8) & 0x00FF00u;
    return rb | g;
}
inline uint32_t blend(const uint32_t* r0, const uint32_t* r1, int width, int x0, uint32_t fx, uint32_t fy) {
    const int x1 = x0 + 1 < width ? x0 + 1 : 0;
    return 0xFF000000u | lerp_pixel(lerp_pixel(r0[x0], r0[x1], fx), lerp_pixel(r1[x0], r1[x1], fx), fy);
}
inline void blend_pair(const uint32_t* r0, const uint32_t* r1, int width, int xa, int xb, uint32_t fxa, uint32_t fxb,
                       uint32_t fy, uint32_t& out_a, uint32_t& out_b) {
    out_a = blend(r0, r1, width, xa, fxa, fy);
    out_b = blend(r0, r1, width, xb, fxb, fy);
}
#endif

}  // namespace

void PanoramaRenderer::render(const PanoramaImage& pano, const PanoramaView& v, uint32_t* dst, int w, int h,
                              int stride) {
    if (w <= 0 || h <= 0) return;
    if (serial_ != pano.serial() || w != w_ || h != h_ || v.tilt != tilt_ || v.zoom != zoom_)
        build(pano, v.tilt, v.zoom, w, h);
    const int pw = pano.width(), ph = pano.height();
    const uint32_t* src = pano.pixels();
    const int sstride = pano.stride();
    const int32_t width_fx = pw << 16;
    // The picture column (16.16) at the middle of the box, shifted by half a
    // pixel so that sampling works between pixel centres.
    double base = std::fmod(pano.pan0() - v.pan * pw / 360.0 - 0.5, double(pw));
    if (base < 0) base += pw;
    const int32_t base_fx = int32_t(std::lround(base * 65536.0)) % width_fx;
    const float horizon = float(pano.horizon() - 0.5);
    const float last_row = float(ph - 1);
    const int32_t* lut_col = lut_col_.data();
    const float* lut_s = lut_s_.data();
    const float* abs_xc = abs_xc_.data();

    // A column (16.16, within a turn either side) as a pixel and the weight of
    // its right neighbour.
    auto column = [&](int32_t x_fx, int& x0, uint32_t& fx) {
        if (x_fx < 0) x_fx += width_fx;
        if (x_fx >= width_fx) x_fx -= width_fx;
        x0 = x_fx >> 16;
        fx = uint32_t(x_fx >> 8) & 0xFF;
    };

    const int mid = w / 2;
    for (int j = 0; j < h; ++j) {
        uint32_t* out = dst + ptrdiff_t(j) * stride;
        const float scale = row_scale_[size_t(j)];
        const float k_row = row_k_[size_t(j)];
        // Right half and its mirror: the same angle either side of the middle,
        // so the same picture rows.
        for (int i = mid; i < w; ++i) {
            const float u = abs_xc[i] * scale;
            int k = int(u);
            if (k > kAngleSteps) k = kAngleSteps;
            const float fr = u - float(k);
            const int32_t off = lut_col[k] + int32_t(fr * float(lut_col[k + 1] - lut_col[k]));
            const float s = lut_s[k] + fr * (lut_s[k + 1] - lut_s[k]);
            float row = horizon - k_row * s;
            row = row < 0 ? 0 : (row > last_row ? last_row : row);
            const int y0 = int(row);
            const uint32_t fy = uint32_t((row - float(y0)) * 256.0f);
            const uint32_t* r0 = src + ptrdiff_t(y0) * sstride;
            const uint32_t* r1 = y0 + 1 < ph ? r0 + sstride : r0;
            int xa, xb;
            uint32_t fxa, fxb;
            column(base_fx + off, xa, fxa);
            column(base_fx - off, xb, fxb);
            blend_pair(r0, r1, pw, xa, xb, fxa, fxb, fy, out[i], out[w - 1 - i]);
        }
    }
}

}  // namespace platform
