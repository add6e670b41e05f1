#include "platform/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/paths.h"

namespace platform {

PictureData::PictureData(cairo_surface_t* s)
    : surface(s), width(cairo_image_surface_get_width(s)), height(cairo_image_surface_get_height(s)) {}

PictureData::~PictureData() { cairo_surface_destroy(surface); }

Picture make_picture(int width, int height) {
    return std::make_shared<PictureData>(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

Picture picture_from_surface(cairo_surface_t* owned) { return std::make_shared<PictureData>(owned); }

namespace {
// Copies an SDL surface into a premultiplied ARGB32 cairo surface.
cairo_surface_t* to_cairo(SDL_Surface* src) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!conv) return nullptr;
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, conv->w, conv->h);
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
        SDL_FreeSurface(conv);
        cairo_surface_destroy(out);
        return nullptr;
    }
    cairo_surface_flush(out);
    unsigned char* dst = cairo_image_surface_get_data(out);
    int dstride = cairo_image_surface_get_stride(out);
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(conv->pixels) + y * conv->pitch);
        uint32_t* d = reinterpret_cast<uint32_t*>(dst + y * dstride);
        for (int x = 0; x < conv->w; ++x) {
            uint32_t p = s[x];
            uint32_t a = p >> 24;
            if (a == 255) {
                d[x] = p;
            } else {
                uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255, b = (p & 0xFF) * a / 255;
                d[x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    cairo_surface_mark_dirty(out);
    return out;
}
}  // namespace

Picture load_picture(const std::string& path, int* error) {
    if (error) *error = kLoadOk;
    std::string real = resolve_path(path);
    if (path.empty() || !file_readable(real)) {
        if (error) *error = kLoadNotFound;
        return nullptr;
    }
    SDL_Surface* s = IMG_Load(real.c_str());
    if (!s) {
        if (error) *error = kLoadBadFormat;
        return nullptr;
    }
    cairo_surface_t* cs = to_cairo(s);
    SDL_FreeSurface(s);
    if (!cs) {
        if (error) *error = kLoadBadFormat;
        return nullptr;
    }
    auto pic = std::make_shared<PictureData>(cs);
    pic->source = path;
    return pic;
}

}  // namespace platform
