#pragma once
#include <cstddef>
#include <string>

namespace platform {

// The largest text file of a title that is read whole (INI, hot-spot maps,
// documents). A larger one is treated as missing.
constexpr size_t kMaxTextFileBytes = 32u * 1024 * 1024;

// Reads a whole file of the title into `out` when it opens (open_title_file)
// and holds at most `max_bytes`; false (and `out` empty) otherwise.
bool read_bounded_file(const std::string& path, std::string& out, size_t max_bytes = kMaxTextFileBytes);

// Opens a file of the title to be read later, elsewhere (another thread):
// the descriptor of a regular file of at most `max_bytes`, whose size goes in
// `size`, or -1 when it cannot be opened or is no such file. Reading it stops
// at max_bytes whatever it holds by then.
int open_bounded_file(const std::string& path, size_t& size, size_t max_bytes = kMaxTextFileBytes);

// The same for the INI in the start folder (open_start_folder_file).
bool read_bounded_start_folder_file(const std::string& path, std::string& out, size_t max_bytes);

// Reads the first `max_bytes` at most of a title file (open_title_file),
// however long the file is; the buffer is sized by the file. False (and `out`
// empty) when it cannot be opened or read.
bool read_file_head(const std::string& path, std::string& out, size_t max_bytes);

}  // namespace platform
