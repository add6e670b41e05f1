#pragma once
#include <climits>
#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// Turns a title's path ("sfondi\alc_sfd.BMP", "c:\guide\sfondi\x.bmp" or a
// plain POSIX path) into a file that exists: backslashes become slashes and
// each component is matched case-insensitively when the exact name is missing.
// Returns the path unchanged (with slashes) when no file matches.
std::string resolve_path(const std::string& path);

// The longest path of a file that the system opens, and that the title-file
// opener can check: 4,095 bytes.
constexpr size_t kMaxPathBytes = PATH_MAX - 1;

// The path made absolute on the current folder (unchanged when it is
// absolute already); empty when the current folder cannot be named.
std::string absolute_path(const std::string& path);

// True when the path names a file of the title that can be read: a regular
// file, within the title's folders (see platform/title_file.h).
bool file_readable(const std::string& path);

// Resolves a relative name strictly inside `root`: "..", absolute paths and
// symbolic links that lead outside the root are refused (empty result).
std::optional<std::string> resolve_under(const std::string& root, const std::string& name);

}  // namespace platform
