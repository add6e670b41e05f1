#pragma once
#include <memory>
#include <string>

namespace platform {

struct CursorData;
// A mouse cursor loaded from a .cur file; empty when none.
using Cursor = std::shared_ptr<CursorData>;

struct CursorData {
    ~CursorData();
    void* sdl_cursor = nullptr;  // SDL_Cursor*, when the video driver made one
    int hot_x = 0, hot_y = 0;
    int width = 0, height = 0;
    std::string source;
};

// Reads the hot spot of a .cur file from its header; false on a bad header.
bool read_cursor_hot_spot(const std::string& path, int& hot_x, int& hot_y);

// Loads a .cur file: picture through SDL_image, hot spot from the header.
// Returns empty on a missing or corrupt file.
Cursor load_cursor(const std::string& path);

// The system cursor for a control's MousePointer (kPointerSizeNS,
// kPointerSizeAll) or the busy pointer (kPointerBusy); null for any other value. Made once per kind and kept for
// the whole run; its sdl_cursor is null when the video driver has none.
const CursorData* system_cursor(int mouse_pointer);

// How many cursor files have been loaded in this process (for tests).
int cursor_load_count();

}  // namespace platform
