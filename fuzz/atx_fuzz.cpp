// .atx documents (and plain text): the reader, and the writer reading back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/richtext/document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::richtext::Document doc;
    if (platform::richtext::parse_atx(bytes, doc)) {
        platform::richtext::Document again;
        if (!platform::richtext::parse_atx(platform::richtext::write_atx(doc), again)) __builtin_trap();
    }
    platform::richtext::Document plain;
    plain.set_plain_text(bytes, platform::richtext::Style{});
    return 0;
}
