// The title's database file, opened as the guide opens it and read by the
// start-up loaders (structure, colours and toolbar, index, music).
#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"
#include "startup/loaders.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::runtime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto g = fuzz::fresh_guide();
    // open_database joins folder, name and ".mdb". The loaders report bad
    // rows on standard error: scripts/fuzz.sh runs with -close_fd_mask=3.
    g->data_folder = fuzz::input_file_named(data, size, "g.mdb");
    g->database_name = "g";
    open_database(*g);
    load_screen_table(*g);
    load_colours_and_toolbar(*g);
    load_index_entries(*g);
    load_music_playlist(*g);
    return 0;
}
