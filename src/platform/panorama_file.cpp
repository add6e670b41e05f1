// The .pan reader: the manifest's text, the size of its picture from the
// picture's header, and the panorama opened from both.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/bounded_read.h"
#include "platform/panorama.h"
#include "platform/panorama_internal.h"
#include "platform/paths.h"
#include "platform/title_file.h"

namespace platform {

using panorama_internal::kDeg;
using panorama_internal::kPi;

namespace {

// Caps stored warnings at this count; one more entry, a closing note, can follow, so the list
// holds at most 51 strings.
constexpr size_t kMaxWarnings = 50;

// ---- Manifest text ----------------------------------------------------------

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Strips spaces, tabs and carriage returns from both ends, so CRLF lines parse like LF lines;
// newlines are never inside s because the manifest is split on '\n' first.
std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// The next blank-separated token of s; s keeps what follows it.
std::string_view next_token(std::string_view& s) {
    // Trimming first skips runs of blanks, so no empty token comes between them; trimming after
    // leaves s empty when only blanks follow, which callers test to reject extra tokens.
    s = trim(s);
    size_t n = 0;
    while (n < s.size() && !is_blank(s[n])) ++n;
    std::string_view tok = s.substr(0, n);
    s.remove_prefix(n);
    s = trim(s);
    return tok;
}

// Counts tab as a control character, so a tab inside a picture name or description is refused even
// though trim drops tabs at the ends.
bool has_control_chars(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// The whole token must be consumed: "1.5x" fails because from_chars stops before 'x', and "+1"
// fails because from_chars takes no leading plus; infinities and NaN are refused; v is untouched
// on failure.
bool parse_double(std::string_view tok, double& v) {
    if (tok.empty()) return false;
    double d = 0;
    auto [p, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), d);
    if (ec != std::errc() || p != tok.data() + tok.size() || !std::isfinite(d)) return false;
    v = d;
    return true;
}

// Out-of-range values such as "3000000000" fail with result_out_of_range; v is untouched on
// failure.
bool parse_int(std::string_view tok, int32_t& v) {
    if (tok.empty()) return false;
    int32_t i = 0;
    auto [p, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), i);
    if (ec != std::errc() || p != tok.data() + tok.size()) return false;
    v = i;
    return true;
}

// When the list reaches kMaxWarnings the note is added instead of the text, making the size 51,
// after which later warnings are dropped without a trace.
void warn(PanoramaManifest& m, std::string text) {
    if (m.warnings.size() < kMaxWarnings)
        m.warnings.push_back(std::move(text));
    else if (m.warnings.size() == kMaxWarnings)
        m.warnings.push_back("further warnings left out");
}

// ---- Picture headers --------------------------------------------------------

uint32_t be16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }
// Big-endian reads serve PNG and JPEG headers; the little-endian ones below serve BMP.
uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t le16(const unsigned char* p) { return uint32_t(p[1]) << 8 | p[0]; }
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Starts at offset 2, just past the two start bytes the caller matched, and sets w and h only when
// it finds a frame header.
bool jpeg_size(std::FILE* f, int& w, int& h) {
    if (std::fseek(f, 2, SEEK_SET) != 0) return false;
    // Walk the marker segments up to the first frame header.
    for (int segments = 0; segments < 10000 && !std::ferror(f) && !std::feof(f); ++segments) {
        int c = std::fgetc(f);
        // Every segment must start with 0xFF; any further 0xFF bytes are fill and are skipped.
        if (c != 0xFF) return false;
        while (c == 0xFF) c = std::fgetc(f);
        if (c == EOF) return false;
        // These markers carry no length field, so the next marker follows at once.
        if (c == 0xD8 || c == 0x01 || (c >= 0xD0 && c <= 0xD7)) continue;  // no length
        if (c == 0xD9 || c == 0xDA) return false;                          // end or scan before a frame
        unsigned char len[2];
        if (std::fread(len, 1, 2, f) != 2) return false;
        // The length counts its own two bytes, so anything under 2 is malformed and the skip below
        // moves n - 2 bytes.
        uint32_t n = be16(len);
        if (n < 2) return false;
        // C4, C8 and CC lie in this range but are not frame headers; in a frame header a precision
        // byte comes first, then 16-bit height and width, and n < 7 means the segment is too short
        // to hold them.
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

}  // namespace

// ---- Manifest ------------------------------------------------------------------

// ---- Manifest ------------------------------------------------------------------

bool parse_pan_manifest(std::string_view text, PanoramaManifest& out, std::string& error) {
    // Resetting first means nothing from an earlier manifest survives; on failure out can still
    // hold what was parsed before the error.
    out = PanoramaManifest{};
    if (text.size() > kMaxManifestBytes) {
        error = "the panorama file is larger than 1 MiB";
        return false;
    }
    bool header = false, picture_seen = false, hot_spots_full = false;
    int line_no = 0;
    while (!text.empty()) {
        // A last line without '\n' gives npos, and the whole remainder is then consumed.
        size_t eol = text.find('\n');
        std::string_view line = trim(text.substr(0, eol));
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        ++line_no;
        // Blank and '#' lines are skipped even before the header, yet still counted, so reported
        // line numbers match the file.
        if (line.empty() || line.front() == '#') continue;
        const std::string where = "line " + std::to_string(line_no) + ": ";
        // The first remaining line must be exactly the tokens PAN and 1; "PAN 1 extra" fails
        // because rest is not empty.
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
        // The name is the whole trimmed rest, so "picture my pano.jpg" keeps its inner space;
        // refusing slashes, backslashes, "." and ".." keeps it a file in the manifest's own
        // directory, where open looks for it.
        if (key == "picture") {
            // The first picture line wins; later ones only warn.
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
            // Pan, tilt and zoom are not range-checked here.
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
            // The cap is tested before parsing, so every line past it is dropped, valid or not,
            // with a single warning.
            if (out.hot_spots.size() >= kMaxHotSpots) {
                if (!hot_spots_full) warn(out, where + "more than 256 hot spots: the rest are left out");
                hot_spots_full = true;
                continue;
            }
            PanoramaHotSpot hs;
            // Five integers in order; negative x and y pass here, and create later clips rows and
            // refuses columns outside the picture.
            bool ok = parse_int(next_token(rest), hs.id) && parse_int(next_token(rest), hs.x) &&
                      parse_int(next_token(rest), hs.y) && parse_int(next_token(rest), hs.width) &&
                      parse_int(next_token(rest), hs.height);
            if (!ok || hs.id < 0 || hs.width < 1 || hs.height < 1) {
                warn(out, where + "a hot spot needs an id (0 or more), x, y, width and height (1 or more): left out");
                continue;
            }
            // The description is everything after the five integers, inner spaces kept; its limit
            // counts bytes, not characters.
            if (rest.empty() || rest.size() > kMaxDescription || has_control_chars(rest)) {
                warn(out, where + "a hot spot's description must have 1 to 20 characters: left out");
                continue;
            }
            hs.description = std::string(rest);
            out.hot_spots.push_back(std::move(hs));
        } else {
            // Only the key's first 20 characters are quoted, keeping long junk out of the warning.
            warn(out, where + "unknown line \"" + std::string(key.substr(0, 20)) + "\" ignored");
        }
    }
    // Reached when the text is empty or holds only blank and comment lines.
    if (!header) {
        error = "not a panorama file (empty)";
        return false;
    }
    // Picture is the only required line.
    if (!picture_seen) {
        error = "the panorama file names no picture";
        return false;
    }
    return true;
}

// Reads the size from the first 26 bytes, plus JPEG segments, without decoding, and tries PNG, BMP
// then JPEG by signature; width and height change only on success, and the file closes on every
// return.
bool picture_header_size(const std::string& path, int& width, int& height) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(open_title_stream(path), &std::fclose);
    std::FILE* f = file.get();
    if (!f) return false;
    unsigned char head[26] = {};
    const size_t got = std::fread(head, 1, sizeof head, f);
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // After the signature come the first chunk's length and, at offset 12, its type, which must be
    // IHDR; width and height follow as big-endian 32-bit values.
    if (got >= 24 && std::equal(kPng, kPng + 8, head) && std::equal(head + 12, head + 16, "IHDR")) {
        uint32_t w = be32(head + 16), h = be32(head + 20);
        // PNG allows at most 2^31 - 1 per side, which also keeps the values inside int.
        if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
        width = int(w), height = int(h);
        return true;
    }
    // After the 14-byte file header, offset 14 holds the DIB header size: 12 means 16-bit sizes at
    // 18 and 20; larger headers carry signed 32-bit sizes at 18 and 22, a negative height marking
    // top-down rows.
    if (got >= 26 && head[0] == 'B' && head[1] == 'M') {
        uint32_t dib = le32(head + 14);
        // int64_t lets a height of INT32_MIN be negated without overflow; the result, 2147483648,
        // then fails the limit below.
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
    // jpeg_size seeks back to offset 2 itself, since this read moved the stream to offset 26.
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
        int w = 0, h = 0;
        // A frame header may state a zero size, so both sides are checked as well.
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
    // The product is taken in 64 bits so that, for example, 16384 x 16384 cannot overflow int.
    if (w > kMaxPanoramaSide || h > kMaxPanoramaSide || int64_t(w) * h > kMaxPanoramaPixels) {
        error = "the picture is too large (at most 16384 pixels a side and 16 megapixels)";
        return nullptr;
    }
    if (w < kMinPanoramaWidth || h < kMinPanoramaHeight) {
        error = "the picture is too small for a panorama (at least 360 x 32 pixels)";
        return nullptr;
    }
    cairo_format_t fmt = cairo_image_surface_get_format(picture->surface);
    // Both formats store 4 bytes per pixel, which the uint32_t pixel pointer below relies on.
    if (fmt != CAIRO_FORMAT_ARGB32 && fmt != CAIRO_FORMAT_RGB24) {
        error = "the picture is not in a 32-bit format";
        return nullptr;
    }
    // Each created image gets a new serial; the renderer compares it to decide when to rebuild its
    // tables.
    static uint64_t last_serial = 0;
    std::unique_ptr<PanoramaImage> p(new PanoramaImage());
    p->serial_ = ++last_serial;
    p->width_ = w, p->height_ = h;
    // Cairo needs a flush before reading the surface's data directly, so pending drawing is in
    // memory.
    cairo_surface_flush(picture->surface);
    p->pixels_ = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture->surface));
    // Cairo's stride is in bytes; dividing by 4 gives pixels per row.
    p->stride_ = cairo_image_surface_get_stride(picture->surface) / 4;
    // Owning the picture keeps the surface, and so pixels_, alive as long as the image.
    p->picture_ = std::move(picture);

    // A pan0 at or past the width is dropped with a warning in m, which the caller sees, and
    // column 0 is used.
    if (m.has_pan0 && m.pan0 >= w) {
        warn(m, "pan0 lies outside the picture and is ignored");
        m.has_pan0 = false;
    }
    p->pan0_ = m.has_pan0 ? m.pan0 : 0.0;
    if (m.has_horizon && m.horizon >= h) {
        warn(m, "horizon lies outside the picture and is ignored");
        m.has_horizon = false;
    }
    // By default the horizon is the middle row, e.g. 500 for a height of 1000.
    p->horizon_ = m.has_horizon ? m.horizon : h / 2.0;

    // The picture's width is the full circle: R columns per radian. Its rows
    // are heights on the cylinder, radius_v rows per unit; by default the
    // same scale (the natural cylinder), else the scale at which the rows
    // cover the stated vertical angle.
    const double r = w / (2 * kPi);
    const double up = p->horizon_, down = h - p->horizon_;
    // The vertical angle in radians that the rows span at rv rows per unit height; for w = 3600, r
    // is about 573, and 1000 rows centred on the horizon span 2 atan(500 / 573), about 82 degrees.
    auto coverage = [&](double rv) { return std::atan(up / rv) + std::atan(down / rv); };
    double rv = r;
    if (m.has_vertical) {
        // Geometric midpoints halve the range on a log scale; 200 halvings narrow it far below
        // double precision, and too wide a coverage at mid means rv must grow, so lo rises.
        double lo = 1e-6, hi = 1e12, target = m.vertical * kDeg;
        for (int i = 0; i < 200; ++i) {  // coverage falls as rv grows
            double mid = std::sqrt(lo * hi);
            (coverage(mid) > target ? lo : hi) = mid;
        }
        rv = std::sqrt(lo * hi);
    }
    // The scale must lie within a factor of two of r and the span within kMaxVerticalCoverage
    // degrees, so a picture that is too tall or too flat for a full circle is refused.
    if (rv < r / 2 || rv > r * 2 || coverage(rv) > kMaxVerticalCoverage * kDeg) {
        error = "the picture does not have the proportions of a 360-degree panorama";
        return nullptr;
    }
    p->radius_v_ = rv;
    // These angles set max_zoom and tilt_bounds in the projection.
    p->top_deg_ = std::atan(up / rv) / kDeg;
    p->bottom_deg_ = std::atan(down / rv) / kDeg;

    // Rows are clipped to the picture, e.g. y = -10 with height 30 becomes y = 0 with height 20;
    // the width is capped at w but may run past the right edge, where hot_spot_at wraps it round
    // the seam.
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
    // The copy includes the warnings added here.
    p->manifest_ = m;
    return p;
}

std::unique_ptr<PanoramaImage> PanoramaImage::open(const std::string& pan_path, std::string& error,
                                                   std::vector<std::string>* warnings) {
    namespace fs = std::filesystem;
    // Resolves the path, reads the manifest within its byte bound, parses it, checks the picture's
    // header size before decoding, decodes within the same bounds, then hands over to create.
    std::string real = resolve_path(pan_path);
    if (pan_path.empty() || !title_file_readable(real)) {
        error = "cannot open the panorama file " + pan_path;
        return nullptr;
    }
    std::string text;
    if (!read_bounded_file(real, text, kMaxManifestBytes)) {
        // Readability is tested again to tell a file that is too large from one that cannot be
        // read.
        error = title_file_readable(real) ? "the panorama file is larger than 1 MiB"
                                          : "cannot read the panorama file " + pan_path;
        return nullptr;
    }
    PanoramaManifest m;
    if (!parse_pan_manifest(text, m, error)) return nullptr;

    // The picture is looked for beside the resolved file, not beside the path as given.
    std::string picture_path = (fs::path(real).parent_path() / m.picture).string();
    int w = 0, h = 0;
    // Checking the header first refuses an unknown, oversized or tiny picture before decoding;
    // create checks the decoded size again.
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
    // Warnings are copied even when create fails, since it can add to m; earlier failures leave
    // them unset.
    if (warnings) *warnings = m.warnings;
    return p;
}

}  // namespace platform
