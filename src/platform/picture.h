#pragma once
#include <cairo.h>

#include <memory>
#include <string>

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

// Loads .bmp, .jpg, .png (anything SDL_image decodes). The path is resolved
// with the case-insensitive resolver. Returns null and sets *error on failure.
Picture load_picture(const std::string& path, int* error = nullptr);

// A picture of the given size, transparent.
Picture make_picture(int width, int height);

// Decodes a picture from bytes in memory (tests, generated pictures).
Picture picture_from_surface(cairo_surface_t* owned);

}  // namespace platform
