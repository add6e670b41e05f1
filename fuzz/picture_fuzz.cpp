// Pictures (.bmp, .jpg, .png): the size checks, SDL_image's decoders and the
// copy into cairo; and the header reader that sizes a panorama's picture.
#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"
#include "platform/panorama.h"
#include "platform/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int error = 0;
    platform::Picture p = platform::decode_picture(data, size, &error);
    if (p && !platform::picture_size_allowed(p->width, p->height)) __builtin_trap();
    int w = 0, h = 0;
    if (platform::picture_header_size(fuzz::input_file(data, size), w, h) && (w <= 0 || h <= 0)) __builtin_trap();
    return 0;
}
