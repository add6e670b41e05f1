#pragma once
#include <cstdio>
#include <string>
#include <vector>

struct SDL_RWops;

namespace platform {

// Every file of a title is read through open_title_file: the name goes through
// resolve_path, and only a regular file is opened (a FIFO, a device or a
// folder reads as a missing file, and opening never blocks). Once the title's
// folders are known (set_title_roots), a file whose real place lies outside
// all of them (reached through a symbolic link) reads as missing too.

// The folders that hold the title (its media root and its data folder).
// Empty: no folder is set and any regular file may be read.
void set_title_roots(const std::vector<std::string>& folders);
const std::vector<std::string>& title_roots();

// A descriptor open for reading, or -1.
int open_title_file(const std::string& path);

// The same for the one file the title keeps in the folder the guide is started
// in, its INI, which names the title's folders: a regular file, opened without
// waiting, wherever the folders it names lie.
int open_start_folder_file(const std::string& path);

// The same as a stdio stream ("rb"), or nullptr.
std::FILE* open_title_stream(const std::string& path);

// The same as SDL's stream (closes the file when closed), or nullptr.
SDL_RWops* open_title_rw(const std::string& path);

// True when open_title_file would open the file.
bool title_file_readable(const std::string& path);

}  // namespace platform
