// .cur files: the hot spot from the header, the size checks and SDL_image's decoder.
#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"
#include "platform/cursor.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headless_environment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz::input_file(data, size);
    platform::Cursor c = platform::load_cursor(path);
    if (c && (c->hot_x < 0 || c->hot_y < 0 || (c->width > 0 && c->hot_x >= c->width))) __builtin_trap();
    return 0;
}
