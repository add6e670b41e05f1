#include "platform/panorama.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/bounded_read.h"
#include "platform/paths.h"
#include "platform/runtime.h"
#include "platform/title_file.h"

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr size_t kMaxWarnings = 50;
// A moving view is drawn at the display's usual rate; only the box is painted and sent.
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kAngleSteps = 2048;  // entries of the renderer's angle table

// ---- Manifest text ----------------------------------------------------------

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// The next blank-separated token of s; s keeps what follows it.
std::string_view next_token(std::string_view& s) {
    s = trim(s);
    size_t n = 0;
    while (n < s.size() && !is_blank(s[n])) ++n;
    std::string_view tok = s.substr(0, n);
    s.remove_prefix(n);
    s = trim(s);
    return tok;
}

bool has_control_chars(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

bool parse_double(std::string_view tok, double& v) {
    if (tok.empty()) return false;
    double d = 0;
    auto [p, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), d);
    if (ec != std::errc() || p != tok.data() + tok.size() || !std::isfinite(d)) return false;
    v = d;
    return true;
}

bool parse_int(std::string_view tok, int32_t& v) {
    if (tok.empty()) return false;
    int32_t i = 0;
    auto [p, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), i);
    if (ec != std::errc() || p != tok.data() + tok.size()) return false;
    v = i;
    return true;
}

void warn(PanoramaManifest& m, std::string text) {
    if (m.warnings.size() < kMaxWarnings)
        m.warnings.push_back(std::move(text));
    else if (m.warnings.size() == kMaxWarnings)
        m.warnings.push_back("further warnings left out");
}

// ---- Picture headers --------------------------------------------------------

uint32_t be16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t le16(const unsigned char* p) { return uint32_t(p[1]) << 8 | p[0]; }
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

bool jpeg_size(std::FILE* f, int& w, int& h) {
    if (std::fseek(f, 2, SEEK_SET) != 0) return false;
    // Walk the marker segments up to the first frame header.
    for (int segments = 0; segments < 10000 && !std::ferror(f) && !std::feof(f); ++segments) {
        int c = std::fgetc(f);
        if (c != 0xFF) return false;
        while (c == 0xFF) c = std::fgetc(f);
        if (c == EOF) return false;
        if (c == 0xD8 || c == 0x01 || (c >= 0xD0 && c <= 0xD7)) continue;  // no length
        if (c == 0xD9 || c == 0xDA) return false;                          // end or scan before a frame
        unsigned char len[2];
        if (std::fread(len, 1, 2, f) != 2) return false;
        uint32_t n = be16(len);
        if (n < 2) return false;
        if (c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC) {
            unsigned char sof[5];
            if (n < 7 || std::fread(sof, 1, 5, f) != 5) return false;
            h = int(be16(sof + 1));
            w = int(be16(sof + 3));
            return true;
        }
        if (std::fseek(f, long(n - 2), SEEK_CUR) != 0) return false;
    }
    return false;
}

// ---- The current panorama -----------------------------------------------------

struct Viewer {
    std::unique_ptr<PanoramaImage> pano;
    PanoramaBox* box = nullptr;
    PanoramaView view;
    double speed_pan = 0, speed_tilt = 0, speed_zoom = 0;
    // The clock of the motion: the loop it was last read from and when.
    const EventLoop* clock = nullptr;
    double t_ref = 0;
    // Frame updates while something moves: a chain of loop callbacks; a
    // callback of an older generation does nothing.
    uint64_t tick_generation = 0;
    bool ticking = false;
    int16_t last_handle = 0;
    // The frame drawn last, for repaints without a change.
    PanoramaRenderer renderer;
    cairo_surface_t* frame = nullptr;
    bool frame_valid = false;
    PanoramaView frame_view;

    ~Viewer() {
        if (frame) cairo_surface_destroy(frame);
    }

    bool open() const { return pano != nullptr; }
    bool moving() const { return speed_pan != 0 || speed_tilt != 0 || speed_zoom != 0; }

    void box_size(int& w, int& h) const {
        w = box ? int(std::lround(box->Width / double(kTwipsPerPixel))) : 0;
        h = box ? int(std::lround(box->Height / double(kTwipsPerPixel))) : 0;
    }

    // The runtime of the box's form; none while the box is on no shown form.
    Runtime* runtime() const { return box ? box->runtime() : nullptr; }

    PanoramaView clamped(PanoramaView v) const {
        int w, h;
        box_size(w, h);
        return pano->clamp(v, w, h);
    }

    // Brings the view up to the clock: the running motions move it, and the
    // bounds are applied for the box's present shape.
    void advance() {
        if (!pano) return;
        if (Runtime* rt = runtime()) {
            const EventLoop& loop = rt->loop();
            double now = loop.now();
            if (clock == &loop) {
                double dt = std::max(0.0, now - t_ref);
                view.pan += speed_pan * kPanDegreesPerUnit * dt;
                view.zoom += speed_zoom * kZoomDegreesPerUnit * dt;
                view = clamped(view);
                view.tilt += speed_tilt * kPanDegreesPerUnit * dt;
            }
            clock = &loop;
            t_ref = now;
        }
        view = clamped(view);
    }

    void redraw() const {
        if (box) box->repaint();
    }

    void start_ticks() {
        Runtime* rt = runtime();
        if (ticking || !moving() || !rt) return;
        ticking = true;
        schedule_tick(&rt->loop(), ++tick_generation);
    }

    void stop_ticks() {
        ticking = false;
        ++tick_generation;
    }

    void schedule_tick(EventLoop* loop, uint64_t generation) {
        loop->schedule_in(kFrameSeconds, [this, loop, generation] {
            if (generation != tick_generation) return;
            advance();
            redraw();
            Runtime* rt = runtime();
            if (moving() && rt && &rt->loop() == loop)
                schedule_tick(loop, generation);
            else
                ticking = false;
        });
    }

    void close() {
        stop_ticks();
        speed_pan = speed_tilt = speed_zoom = 0;
        pano.reset();
        box = nullptr;
        frame_valid = false;
        redraw();
    }

    int16_t set_speed(double& axis, double speed, int32_t flag) {
        if (!pano) return flag == 0 ? 1 : 0;
        advance();
        if (flag == 0) {
            axis = 0;
            return 1;
        }
        if (!std::isfinite(speed)) return 0;
        axis = std::clamp(speed, -kMaxSpeed, kMaxSpeed);
        start_ticks();
        return 1;
    }
};

Viewer& viewer() {
    static Viewer v;
    return v;
}

double wrap_degrees(double a) {
    double r = std::fmod(a, 360.0);
    if (r < 0) r += 360.0;
    if (r >= 360.0) r = 0.0;
    return r;
}

}  // namespace

// ---- Manifest ------------------------------------------------------------------

bool parse_pan_manifest(std::string_view text, PanoramaManifest& out, std::string& error) {
    out = PanoramaManifest{};
    if (text.size() > kMaxManifestBytes) {
        error = "the panorama file is larger than 1 MiB";
        return false;
    }
    bool header = false, picture_seen = false, hot_spots_full = false;
    int line_no = 0;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = trim(text.substr(0, eol));
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        ++line_no;
        if (line.empty() || line.front() == '#') continue;
        const std::string where = "line " + std::to_string(line_no) + ": ";
        if (!header) {
            std::string_view rest = line;
            std::string_view magic = next_token(rest), version = next_token(rest);
            if (magic != "PAN" || version != "1" || !rest.empty()) {
                error = "not a panorama file (its first line is not \"PAN 1\")";
                return false;
            }
            header = true;
            continue;
        }
        std::string_view rest = line;
        std::string_view key = next_token(rest);
        if (key == "picture") {
            if (picture_seen) {
                warn(out, where + "a second picture line is ignored");
                continue;
            }
            if (rest.empty() || rest == "." || rest == ".." || rest.find_first_of("/\\") != std::string_view::npos ||
                has_control_chars(rest)) {
                error = where + "the picture must be a plain file name beside the panorama file";
                return false;
            }
            out.picture = std::string(rest);
            picture_seen = true;
        } else if (key == "pan0" || key == "horizon" || key == "vertical") {
            double v = 0;
            std::string_view tok = next_token(rest);
            bool ok = parse_double(tok, v) && rest.empty();
            if (ok && key == "pan0") ok = v >= 0;
            if (ok && key == "horizon") ok = v > 0;
            if (ok && key == "vertical") ok = v > 0 && v <= kMaxVerticalCoverage;
            if (!ok) {
                warn(out, where + std::string(key) + " is not a valid number and is ignored");
                continue;
            }
            if (key == "pan0") out.has_pan0 = true, out.pan0 = v;
            if (key == "horizon") out.has_horizon = true, out.horizon = v;
            if (key == "vertical") out.has_vertical = true, out.vertical = v;
        } else if (key == "view") {
            double p = 0, t = 0, z = 0;
            bool ok = parse_double(next_token(rest), p) && parse_double(next_token(rest), t) &&
                      parse_double(next_token(rest), z) && rest.empty();
            if (!ok) {
                warn(out, where + "the view needs three numbers (pan, tilt, zoom) and is ignored");
                continue;
            }
            out.has_view = true;
            out.view_pan = p, out.view_tilt = t, out.view_zoom = z;
        } else if (key == "hotspot") {
            if (out.hot_spots.size() >= kMaxHotSpots) {
                if (!hot_spots_full) warn(out, where + "more than 256 hot spots: the rest are left out");
                hot_spots_full = true;
                continue;
            }
            PanoramaHotSpot hs;
            bool ok = parse_int(next_token(rest), hs.id) && parse_int(next_token(rest), hs.x) &&
                      parse_int(next_token(rest), hs.y) && parse_int(next_token(rest), hs.width) &&
                      parse_int(next_token(rest), hs.height);
            if (!ok || hs.id < 0 || hs.width < 1 || hs.height < 1) {
                warn(out, where + "a hot spot needs an id (0 or more), x, y, width and height (1 or more): left out");
                continue;
            }
            if (rest.empty() || rest.size() > kMaxDescription || has_control_chars(rest)) {
                warn(out, where + "a hot spot's description must have 1 to 20 characters: left out");
                continue;
            }
            hs.description = std::string(rest);
            out.hot_spots.push_back(std::move(hs));
        } else {
            warn(out, where + "unknown line \"" + std::string(key.substr(0, 20)) + "\" ignored");
        }
    }
    if (!header) {
        error = "not a panorama file (empty)";
        return false;
    }
    if (!picture_seen) {
        error = "the panorama file names no picture";
        return false;
    }
    return true;
}

bool picture_header_size(const std::string& path, int& width, int& height) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(open_title_stream(path), &std::fclose);
    std::FILE* f = file.get();
    if (!f) return false;
    unsigned char head[26] = {};
    const size_t got = std::fread(head, 1, sizeof head, f);
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (got >= 24 && std::equal(kPng, kPng + 8, head) && std::equal(head + 12, head + 16, "IHDR")) {
        uint32_t w = be32(head + 16), h = be32(head + 20);
        if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
        width = int(w), height = int(h);
        return true;
    }
    if (got >= 26 && head[0] == 'B' && head[1] == 'M') {
        uint32_t dib = le32(head + 14);
        int64_t w, h;
        if (dib == 12) {
            w = le16(head + 18), h = le16(head + 20);
        } else {
            w = int32_t(le32(head + 18)), h = int32_t(le32(head + 22));
            if (h < 0) h = -h;
        }
        if (w <= 0 || h <= 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
        width = int(w), height = int(h);
        return true;
    }
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
        int w = 0, h = 0;
        if (!jpeg_size(f, w, h) || w <= 0 || h <= 0) return false;
        width = w, height = h;
        return true;
    }
    return false;
}

// ---- The opened panorama -------------------------------------------------------

std::unique_ptr<PanoramaImage> PanoramaImage::create(PanoramaManifest& m, Picture picture, std::string& error) {
    if (!picture || !picture->surface) {
        error = "no picture";
        return nullptr;
    }
    const int w = picture->width, h = picture->height;
    if (w > kMaxPanoramaSide || h > kMaxPanoramaSide || int64_t(w) * h > kMaxPanoramaPixels) {
        error = "the picture is too large (at most 16384 pixels a side and 16 megapixels)";
        return nullptr;
    }
    if (w < kMinPanoramaWidth || h < kMinPanoramaHeight) {
        error = "the picture is too small for a panorama (at least 360 x 32 pixels)";
        return nullptr;
    }
    cairo_format_t fmt = cairo_image_surface_get_format(picture->surface);
    if (fmt != CAIRO_FORMAT_ARGB32 && fmt != CAIRO_FORMAT_RGB24) {
        error = "the picture is not in a 32-bit format";
        return nullptr;
    }
    static uint64_t last_serial = 0;
    std::unique_ptr<PanoramaImage> p(new PanoramaImage());
    p->serial_ = ++last_serial;
    p->width_ = w, p->height_ = h;
    cairo_surface_flush(picture->surface);
    p->pixels_ = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture->surface));
    p->stride_ = cairo_image_surface_get_stride(picture->surface) / 4;
    p->picture_ = std::move(picture);

    if (m.has_pan0 && m.pan0 >= w) {
        warn(m, "pan0 lies outside the picture and is ignored");
        m.has_pan0 = false;
    }
    p->pan0_ = m.has_pan0 ? m.pan0 : 0.0;
    if (m.has_horizon && m.horizon >= h) {
        warn(m, "horizon lies outside the picture and is ignored");
        m.has_horizon = false;
    }
    p->horizon_ = m.has_horizon ? m.horizon : h / 2.0;

    // The picture's width is the full circle: R columns per radian. Its rows
    // are heights on the cylinder, radius_v rows per unit; by default the
    // same scale (the natural cylinder), else the scale at which the rows
    // cover the stated vertical angle.
    const double r = w / (2 * kPi);
    const double up = p->horizon_, down = h - p->horizon_;
    auto coverage = [&](double rv) { return std::atan(up / rv) + std::atan(down / rv); };
    double rv = r;
    if (m.has_vertical) {
        double lo = 1e-6, hi = 1e12, target = m.vertical * kDeg;
        for (int i = 0; i < 200; ++i) {  // coverage falls as rv grows
            double mid = std::sqrt(lo * hi);
            (coverage(mid) > target ? lo : hi) = mid;
        }
        rv = std::sqrt(lo * hi);
    }
    if (rv < r / 2 || rv > r * 2 || coverage(rv) > kMaxVerticalCoverage * kDeg) {
        error = "the picture does not have the proportions of a 360-degree panorama";
        return nullptr;
    }
    p->radius_v_ = rv;
    p->top_deg_ = std::atan(up / rv) / kDeg;
    p->bottom_deg_ = std::atan(down / rv) / kDeg;

    for (size_t i = 0; i < m.hot_spots.size(); ++i) {
        PanoramaHotSpot hs = m.hot_spots[i];
        int64_t y0 = std::max<int64_t>(hs.y, 0), y1 = std::min<int64_t>(int64_t(hs.y) + hs.height, h);
        if (hs.x < 0 || hs.x >= w || y1 <= y0) {
            warn(m, "hot spot " + std::to_string(hs.id) + " lies outside the picture: left out");
            continue;
        }
        hs.width = std::min(hs.width, w);
        hs.y = int(y0), hs.height = int(y1 - y0);
        p->hot_spots_.push_back(std::move(hs));
    }
    p->manifest_ = m;
    return p;
}

std::unique_ptr<PanoramaImage> PanoramaImage::open(const std::string& pan_path, std::string& error,
                                                   std::vector<std::string>* warnings) {
    namespace fs = std::filesystem;
    std::string real = resolve_path(pan_path);
    if (pan_path.empty() || !title_file_readable(real)) {
        error = "cannot open the panorama file " + pan_path;
        return nullptr;
    }
    std::string text;
    if (!read_bounded_file(real, text, kMaxManifestBytes)) {
        error = title_file_readable(real) ? "the panorama file is larger than 1 MiB"
                                          : "cannot read the panorama file " + pan_path;
        return nullptr;
    }
    PanoramaManifest m;
    if (!parse_pan_manifest(text, m, error)) return nullptr;

    std::string picture_path = (fs::path(real).parent_path() / m.picture).string();
    int w = 0, h = 0;
    if (!picture_header_size(picture_path, w, h)) {
        error = file_readable(resolve_path(picture_path)) ? "the picture " + m.picture + " is not a .png, .jpg or .bmp"
                                                          : "cannot read the picture " + m.picture;
        return nullptr;
    }
    if (w > kMaxPanoramaSide || h > kMaxPanoramaSide || int64_t(w) * h > kMaxPanoramaPixels) {
        error = "the picture " + m.picture + " is too large (at most 16384 pixels a side and 16 megapixels)";
        return nullptr;
    }
    if (w < kMinPanoramaWidth || h < kMinPanoramaHeight) {
        error = "the picture " + m.picture + " is too small for a panorama (at least 360 x 32 pixels)";
        return nullptr;
    }
    Picture pic = load_picture(picture_path, nullptr, PictureBounds{kMaxPanoramaSide, kMaxPanoramaPixels});
    if (!pic) {
        error = "cannot decode the picture " + m.picture;
        return nullptr;
    }
    auto p = create(m, std::move(pic), error);
    if (warnings) *warnings = m.warnings;
    return p;
}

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

// ---- The box -----------------------------------------------------------------

PanoramaBox::PanoramaBox(std::string name, int index) : ImageBox(std::move(name), index) {
    BackColor = rgb(0, 0, 0);
    BackOpaque = true;
}

PanoramaBox::~PanoramaBox() {
    if (viewer().box == this) viewer().close();
}

bool PanoramaBox::holds_panorama() const { return viewer().box == this && viewer().open(); }

void PanoramaBox::paint_key(PaintKey& k) {
    ImageBox::paint_key(k);
    Viewer& vw = viewer();
    if (vw.box != this || !vw.open()) return;
    // The view as it stands now (a motion moves it with the clock).
    vw.advance();
    k.add(static_cast<const void*>(vw.pano.get())), k.add(vw.view.pan), k.add(vw.view.tilt), k.add(vw.view.zoom);
}

void PanoramaBox::paint(cairo_t* cr) {
    ImageBox::paint(cr);
    Viewer& vw = viewer();
    if (vw.box != this || !vw.open()) return;
    int w, h;
    vw.box_size(w, h);
    if (w <= 0 || h <= 0) return;
    vw.advance();
    if (!vw.frame || cairo_image_surface_get_width(vw.frame) != w || cairo_image_surface_get_height(vw.frame) != h) {
        if (vw.frame) cairo_surface_destroy(vw.frame);
        vw.frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        vw.frame_valid = false;
        if (cairo_surface_status(vw.frame) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(vw.frame);
            vw.frame = nullptr;
            return;
        }
    }
    const PanoramaView& v = vw.view;
    if (!vw.frame_valid || v.pan != vw.frame_view.pan || v.tilt != vw.frame_view.tilt || v.zoom != vw.frame_view.zoom) {
        cairo_surface_flush(vw.frame);
        auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(vw.frame));
        vw.renderer.render(*vw.pano, v, data, w, h, cairo_image_surface_get_stride(vw.frame) / 4);
        cairo_surface_mark_dirty(vw.frame);
        vw.frame_valid = true;
        vw.frame_view = v;
    }
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    cairo_set_source_surface(cr, vw.frame, 0, 0);
    cairo_paint(cr);
}

// ---- The library calls ---------------------------------------------------------

int16_t GX_Crea(const std::string& pan_path, PanoramaBox& box, int32_t, int32_t) {
    Viewer& vw = viewer();
    vw.close();
    std::string error;
    auto pano = PanoramaImage::open(pan_path, error);
    if (!pano) return -1;
    vw.pano = std::move(pano);
    vw.box = &box;
    const PanoramaManifest& m = vw.pano->manifest();
    vw.view = m.has_view ? PanoramaView{m.view_pan, m.view_tilt, m.view_zoom} : PanoramaView{};
    vw.clock = nullptr;
    vw.advance();
    vw.redraw();
    vw.last_handle = int16_t(vw.last_handle >= 32767 ? 1 : vw.last_handle + 1);
    return vw.last_handle;
}

void GX_Distruggi() { viewer().close(); }

void GX_SetVisDir(double pan, double tilt, double /*roll*/, double zoom, int32_t) {
    Viewer& vw = viewer();
    if (!vw.open()) return;
    vw.advance();
    if (std::isfinite(pan)) vw.view.pan = pan;
    if (std::isfinite(tilt)) vw.view.tilt = tilt;
    if (std::isfinite(zoom)) vw.view.zoom = zoom;
    vw.view = vw.clamped(vw.view);
    vw.redraw();
}

void GX_GetVisDir(double& pan, double& tilt, double& roll, double& zoom) {
    Viewer& vw = viewer();
    if (!vw.open()) return;
    vw.advance();
    pan = vw.view.pan, tilt = vw.view.tilt, roll = 0.0, zoom = vw.view.zoom;
}

int16_t GX_SetVisPan(double speed, int32_t flag, int32_t) {
    return viewer().set_speed(viewer().speed_pan, speed, flag);
}
int16_t GX_SetVisTilt(double speed, int32_t flag, int32_t) {
    return viewer().set_speed(viewer().speed_tilt, speed, flag);
}
int16_t GX_SetVisZoom(double speed, int32_t flag, int32_t) {
    return viewer().set_speed(viewer().speed_zoom, speed, flag);
}

int16_t GX_VisualizzaFrames(int32_t mode, int32_t) {
    Viewer& vw = viewer();
    if (!vw.open()) return mode == 0 ? 1 : 0;
    vw.advance();
    vw.redraw();
    if (mode == 0) {
        if (!vw.moving()) vw.stop_ticks();
    } else {
        vw.start_ticks();
    }
    return 1;
}

int16_t GX_Probe(int32_t x, int32_t y, int32_t& /*flag*/) {
    Viewer& vw = viewer();
    if (!vw.open()) return -1;
    int w, h;
    vw.box_size(w, h);
    if (x < 0 || y < 0 || x >= w || y >= h) return -1;
    vw.advance();
    double px, py;
    if (!vw.pano->box_to_picture(vw.view, w, h, x + 0.5, y + 0.5, px, py)) return -1;
    return int16_t(vw.pano->hot_spot_at(px, py));
}

int32_t GX_GetHotSpot(int32_t index) {
    Viewer& vw = viewer();
    if (!vw.open() || index < 0 || size_t(index) >= vw.pano->hot_spots().size()) return -1;
    return vw.pano->hot_spots()[size_t(index)].id;
}

void GH_GetDescriz(int32_t id, std::string& buffer, int32_t length) {
    buffer.clear();
    Viewer& vw = viewer();
    if (!vw.open() || id < 0 || length <= 0) return;
    for (const PanoramaHotSpot& hs : vw.pano->hot_spots())
        if (hs.id == id) {
            buffer = hs.description.substr(0, std::min<size_t>(size_t(length), kMaxDescription));
            return;
        }
}

const PanoramaImage* current_panorama() { return viewer().pano.get(); }
PanoramaBox* current_panorama_box() { return viewer().open() ? viewer().box : nullptr; }

}  // namespace platform
