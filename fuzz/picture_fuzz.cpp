// Pictures (.bmp, .jpg, .png): the size checks, SDL_image's decoders and the copy into cairo.
#include <cstddef>
#include <cstdint>

#include "platform/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int error = 0;
    platform::Picture p = platform::decode_picture(data, size, &error);
    if (p && !platform::picture_size_allowed(p->width, p->height)) __builtin_trap();
    return 0;
}
