#include "platform/cursor.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>

#include "platform/control.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "platform/runtime.h"
#include "platform/title_file.h"

namespace platform {

namespace {
int g_loads = 0;
}

CursorData::~CursorData() {
    if (sdl_cursor) SDL_FreeCursor(static_cast<SDL_Cursor*>(sdl_cursor));
}

bool read_cursor_hot_spot(const std::string& path, int& hot_x, int& hot_y) {
    // A .cur file: a 6-byte header (reserved 0, type 2, image count), then
    // 16-byte entries whose bytes 4..7 hold the hot spot of that image.
    std::FILE* in = open_title_stream(path);
    if (!in) return false;
    unsigned char h[22];
    const bool whole = std::fread(h, 1, sizeof h, in) == sizeof h;
    std::fclose(in);
    if (!whole) return false;
    int reserved = h[0] | (h[1] << 8), type = h[2] | (h[3] << 8), count = h[4] | (h[5] << 8);
    if (reserved != 0 || type != 2 || count < 1) return false;
    hot_x = h[10] | (h[11] << 8);
    hot_y = h[12] | (h[13] << 8);
    return true;
}

Cursor load_cursor(const std::string& path) {
    ++g_loads;
    int hx = 0, hy = 0;
    std::string real = resolve_path(path);
    if (!read_cursor_hot_spot(real, hx, hy)) return nullptr;
    // Every image the file holds is checked before SDL_image decodes one.
    SDL_RWops* rw = open_title_rw(real);
    if (!rw) return nullptr;
    SDL_Surface* s = cursor_sizes_allowed(rw) ? IMG_LoadCUR_RW(rw) : nullptr;
    SDL_RWclose(rw);
    if (!s) return nullptr;
    auto c = std::make_shared<CursorData>();
    c->width = s->w, c->height = s->h;
    c->hot_x = hx < s->w ? hx : 0;
    c->hot_y = hy < s->h ? hy : 0;
    c->source = path;
    c->sdl_cursor = SDL_CreateColorCursor(s, c->hot_x, c->hot_y);
    SDL_FreeSurface(s);
    return c;
}

const CursorData* system_cursor(int mouse_pointer) {
    SDL_SystemCursor id;
    const char* name;
    switch (mouse_pointer) {
        case kPointerSizeNS:
            id = SDL_SYSTEM_CURSOR_SIZENS, name = "size-ns";
            break;
        case kPointerSizeAll:
            id = SDL_SYSTEM_CURSOR_SIZEALL, name = "size-all";
            break;
        case kPointerBusy:
            id = SDL_SYSTEM_CURSOR_WAIT, name = "busy";
            break;
        default:
            return nullptr;
    }
    // Kept to the end of the process: SDL may be shut down before static
    // destructors run, so these are never freed.
    static CursorData* made[3] = {nullptr, nullptr, nullptr};
    CursorData*& c = made[mouse_pointer == kPointerSizeNS ? 0 : mouse_pointer == kPointerSizeAll ? 1 : 2];
    if (!c) {
        c = new CursorData;
        c->source = name;
        if (SDL_WasInit(SDL_INIT_VIDEO)) c->sdl_cursor = SDL_CreateSystemCursor(id);
    }
    return c;
}

int cursor_load_count() { return g_loads; }

}  // namespace platform
