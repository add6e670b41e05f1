#pragma once
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_RWops;

namespace platform {

// A decoded picture, held as a cairo image surface (ARGB32, premultiplied).
struct PictureData {
    explicit PictureData(cairo_surface_t* s);
    ~PictureData();
    PictureData(const PictureData&) = delete;
    PictureData& operator=(const PictureData&) = delete;
    cairo_surface_t* surface;
    int width;
    int height;
    std::string source;  // file it came from, if any
};
using Picture = std::shared_ptr<PictureData>;

// Error codes of a failed load (LoadError of the picture controls).
enum LoadErrorCode : int { kLoadOk = 0, kLoadNotFound = 53, kLoadBadFormat = 481 };

// The largest picture decoded: the stage shows 640 x 480 pixels, and a
// picture larger than it (a sheet of roll-over states, a map that scrolls or
// zooms) stays within some thirteen stages: 8,192 pixels a side, 4 megapixels
// (16 MB once decoded).
constexpr int64_t kMaxPictureSide = 8192;
constexpr int64_t kMaxPicturePixels = 4LL * 1024 * 1024;
bool picture_size_allowed(int64_t width, int64_t height);

// Bounds on the size of a picture, checked on its header before decoding.
struct PictureBounds {
    int64_t max_side = kMaxPictureSide;
    int64_t max_pixels = kMaxPicturePixels;
    bool allow(int64_t width, int64_t height) const {
        return width >= 0 && height >= 0 && width <= max_side && height <= max_side && width * height <= max_pixels;
    }
};

// Loads a .bmp, .jpg or .png (told by its content, whatever its name). The
// path is resolved with the case-insensitive resolver. Returns null and sets
// *error on failure: kLoadNotFound for a missing file and for one whose header
// claims a size beyond the bounds (refused before decoding), kLoadBadFormat
// for any other kind of file or a corrupt one.
Picture load_picture(const std::string& path, int* error = nullptr, PictureBounds bounds = {});
// The same from bytes in memory.
Picture decode_picture(const void* bytes, size_t size, int* error = nullptr);

// True when every image of a .cur/.ico read from `rw` (at its current
// position, left there) has a header within the bounds above.
bool cursor_sizes_allowed(SDL_RWops* rw);

// A picture of the given size, transparent.
Picture make_picture(int width, int height);

// Decodes a picture from bytes in memory (tests, generated pictures).
Picture picture_from_surface(cairo_surface_t* owned);

}  // namespace platform
