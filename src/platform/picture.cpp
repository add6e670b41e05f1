#include "platform/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/title_file.h"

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
// The pixels are converted straight into the cairo surface (a surface with a
// palette goes through one converted copy first), so that a picture is held
// twice at most while it is decoded.
cairo_surface_t* to_cairo(SDL_Surface* src) {
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, src->w, src->h);
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(out);
        return nullptr;
    }
    cairo_surface_flush(out);
    unsigned char* dst = cairo_image_surface_get_data(out);
    const int dstride = cairo_image_surface_get_stride(out);
    SDL_Surface* conv = nullptr;
    if (SDL_ISPIXELFORMAT_INDEXED(src->format->format)) {
        conv = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!conv) {
            cairo_surface_destroy(out);
            return nullptr;
        }
        src = conv;
    }
    SDL_LockSurface(src);
    const int converted = SDL_ConvertPixels(src->w, src->h, src->format->format, src->pixels, src->pitch,
                                            SDL_PIXELFORMAT_ARGB8888, dst, dstride);
    SDL_UnlockSurface(src);
    if (conv) SDL_FreeSurface(conv);
    if (converted != 0) {
        cairo_surface_destroy(out);
        return nullptr;
    }
    const int height = cairo_image_surface_get_height(out), width = cairo_image_surface_get_width(out);
    for (int y = 0; y < height; ++y) {
        uint32_t* d = reinterpret_cast<uint32_t*>(dst + y * dstride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = d[x];
            const uint32_t a = p >> 24;
            if (a != 255) {
                uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255, b = (p & 0xFF) * a / 255;
                d[x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
    }
    cairo_surface_mark_dirty(out);
    return out;
}
}  // namespace

namespace {

uint32_t be32(const unsigned char* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
int32_t le32s(const unsigned char* p) { return int32_t(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24)); }

bool read_at(SDL_RWops* rw, Sint64 at, unsigned char* buf, size_t n) {
    return SDL_RWseek(rw, at, RW_SEEK_SET) == at && SDL_RWread(rw, buf, 1, n) == n;
}

// The size a PNG claims, from its IHDR.
bool png_size(SDL_RWops* rw, Sint64 at, int64_t& w, int64_t& h) {
    unsigned char b[24];
    if (!read_at(rw, at, b, sizeof b) || std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) != 0 ||
        std::memcmp(b + 12, "IHDR", 4) != 0)
        return false;
    w = be32(b + 16);
    h = be32(b + 20);
    return true;
}

// Whether every chunk of a PNG lies inside the file and the image data is
// there. SDL_image ignores short reads: past the end libpng sees its last
// chunk header again and again, so a chunk claiming 2 GB past a small file's
// end has it allocate for it or checksum gigabytes of nothing, and a file that
// stops before its image data keeps it reading for ever.
bool png_chunks_inside(SDL_RWops* rw) {
    Sint64 size = SDL_RWsize(rw);
    Sint64 at = 8;
    bool image_data = false;
    unsigned char b[8];
    while (at + 8 <= size) {
        if (!read_at(rw, at, b, sizeof b)) return false;
        uint32_t length = be32(b);
        if (length > 0x7FFFFFFFu || at + 12 + Sint64(length) > size) return false;
        if (std::memcmp(b + 4, "IEND", 4) == 0) return true;
        if (std::memcmp(b + 4, "IDAT", 4) == 0) image_data = true;
        at += 12 + Sint64(length);
    }
    return image_data;
}

// The size a JPEG claims, from its first start-of-frame segment.
bool jpeg_size(SDL_RWops* rw, int64_t& w, int64_t& h) {
    unsigned char b[9];
    if (!read_at(rw, 0, b, 2) || b[0] != 0xFF || b[1] != 0xD8) return false;
    Sint64 pos = 2;
    for (int n = 0; n < 100000; ++n) {
        if (!read_at(rw, pos, b, 2)) return false;
        if (b[0] != 0xFF) return false;
        unsigned char m = b[1];
        if (m == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {  // markers without a length
            pos += 2;
            continue;
        }
        if (m == 0xD9 || m == 0xDA) return false;  // end of image or scan before any frame
        if (!read_at(rw, pos + 2, b, 7)) return false;
        int len = (b[0] << 8) | b[1];
        if (len < 2) return false;
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            h = (b[3] << 8) | b[4];
            w = (b[5] << 8) | b[6];
            return true;
        }
        pos += 2 + len;
    }
    return false;
}

// The size a BMP claims, from its info header.
bool bmp_size(SDL_RWops* rw, int64_t& w, int64_t& h) {
    unsigned char b[26];
    if (!read_at(rw, 0, b, sizeof b) || b[0] != 'B' || b[1] != 'M') return false;
    int32_t header = le32s(b + 14);
    if (header == 12) {  // the old core header: 16-bit sizes
        w = b[18] | (b[19] << 8);
        h = b[20] | (b[21] << 8);
    } else {
        w = le32s(b + 18);
        h = le32s(b + 22);
    }
    if (h < 0) h = -h;  // top-down rows
    return true;
}

}  // namespace

bool picture_size_allowed(int64_t width, int64_t height) { return PictureBounds{}.allow(width, height); }

bool cursor_sizes_allowed(SDL_RWops* rw) {
    // A .cur/.ico: a 6-byte header, 16-byte entries; each entry points at a
    // BMP info header (its height counts the mask too) or a whole PNG.
    Sint64 start = SDL_RWtell(rw);
    unsigned char h[6];
    bool ok = read_at(rw, start, h, sizeof h) && h[0] == 0 && h[1] == 0 && (h[2] == 1 || h[2] == 2) && h[3] == 0;
    int count = h[4] | (h[5] << 8);
    for (int i = 0; ok && i < count; ++i) {
        unsigned char e[16];
        if (!read_at(rw, start + 6 + 16 * i, e, sizeof e)) {
            ok = false;
            break;
        }
        Sint64 at = start + uint32_t(le32s(e + 12));
        int64_t w = 0, hh = 0;
        unsigned char b[12];
        if (png_size(rw, at, w, hh)) {
            ok = picture_size_allowed(w, hh);
        } else if (read_at(rw, at, b, sizeof b)) {
            w = le32s(b + 4);
            hh = le32s(b + 8);
            ok = picture_size_allowed(w < 0 ? -w : w, (hh < 0 ? -hh : hh) / 2);
        } else {
            ok = false;
        }
    }
    SDL_RWseek(rw, start, RW_SEEK_SET);
    return ok;
}

namespace {

// Decodes a BMP, JPEG or PNG (told by its first bytes, whatever its name)
// after checking the size its header claims. Closes rw.
Picture decode(SDL_RWops* rw, int* error, PictureBounds bounds) {
    int64_t w = -1, h = -1;
    SDL_Surface* (*loader)(SDL_RWops*) = nullptr;
    if (bmp_size(rw, w, h))
        loader = IMG_LoadBMP_RW;
    else if (png_size(rw, 0, w, h))
        loader = IMG_LoadPNG_RW;
    else if (jpeg_size(rw, w, h))
        loader = IMG_LoadJPG_RW;
    if (!loader || !bounds.allow(w, h)) {
        SDL_RWclose(rw);
        // A picture too large to hold is treated as a missing one.
        if (error) *error = loader ? kLoadNotFound : kLoadBadFormat;
        return nullptr;
    }
    if (loader == IMG_LoadPNG_RW && !png_chunks_inside(rw)) {
        SDL_RWclose(rw);
        if (error) *error = kLoadBadFormat;
        return nullptr;
    }
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    SDL_Surface* s = loader(rw);
    SDL_RWclose(rw);
    if (!s || !bounds.allow(s->w, s->h)) {
        if (s) SDL_FreeSurface(s);
        if (error) *error = kLoadBadFormat;
        return nullptr;
    }
    cairo_surface_t* cs = to_cairo(s);
    SDL_FreeSurface(s);
    if (!cs) {
        if (error) *error = kLoadBadFormat;
        return nullptr;
    }
    return std::make_shared<PictureData>(cs);
}

}  // namespace

Picture decode_picture(const void* bytes, size_t size, int* error) {
    if (error) *error = kLoadOk;
    SDL_RWops* rw = size <= size_t(INT32_MAX) ? SDL_RWFromConstMem(bytes, int(size)) : nullptr;
    if (!rw) {
        if (error) *error = kLoadBadFormat;
        return nullptr;
    }
    return decode(rw, error, PictureBounds{});
}

Picture load_picture(const std::string& path, int* error, PictureBounds bounds) {
    if (error) *error = kLoadOk;
    SDL_RWops* rw = open_title_rw(path);
    if (!rw) {
        if (!path.empty()) log::note(log::Channel::files, "picture %s cannot be found", path.c_str());
        if (error) *error = kLoadNotFound;
        return nullptr;
    }
    Picture pic = decode(rw, error, bounds);
    if (pic)
        pic->source = path;
    else
        log::note(log::Channel::files, "picture %s cannot be read", path.c_str());
    return pic;
}

}  // namespace platform
