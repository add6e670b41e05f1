// The title's INI file, read into a guide's settings as at start-up.
#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"
#include "platform/title_file.h"
#include "startup/ini_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz::input_file(data, size);
    // The reader sets the same forty settings on every run: one guide serves them all.
    static auto g = fuzz::fresh_guide();
    read_ini_settings_from(*g, path);
    // The settings name the title's folders; the next input lies outside them.
    platform::set_title_roots({});
    return 0;
}
