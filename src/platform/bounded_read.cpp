/*
 * Reads title files into memory only when they are regular files no larger than a limit, so a
 * directory, a device or an oversized file is refused before a buffer is sized from it.
 * read_bounded_file and read_bounded_start_folder_file differ only in how the descriptor is opened
 * and share read_bounded, which owns that descriptor and closes it on every path.
 * open_bounded_file runs the same check but hands the open descriptor to the caller.
 * read_file_head instead reads a capped prefix of any file.
 */
#include "platform/bounded_read.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/log.h"
#include "platform/title_file.h"

namespace platform {

namespace {

// The size of the open file when it is a regular file of at most max_bytes.
bool regular_within(int fd, size_t max_bytes, size_t& size) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > max_bytes) return false;
    size = size_t(st.st_size);
    return true;
}

bool read_bounded(int fd, const std::string& path, std::string& out, size_t max_bytes) {
    out.clear();
    // fdopen takes over the descriptor; when it fails, the descriptor is closed here so that it is
    // not leaked.
    std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (!f) {
        if (fd >= 0) ::close(fd);
        log::note(log::Channel::files, "%s cannot be opened", path.c_str());
        return false;
    }
    size_t size = 0;
    bool ok = regular_within(fileno(f), max_bytes, size);
    if (ok) {
        // The size is checked again while reading: the file may grow meanwhile.
        out.resize(size);
        size_t got = std::fread(out.data(), 1, out.size(), f);
        // The extra fgetc must meet EOF: a file that grew after fstat is refused whole rather than
        // cut short at its old size.
        ok = got == out.size() && std::fgetc(f) == EOF && !std::ferror(f);
        if (!ok) out.clear();
    }
    std::fclose(f);
    if (!ok)
        log::note(log::Channel::files, "%s is no regular file of at most %zu bytes, or cannot be read", path.c_str(),
                  max_bytes);
    return ok;
}

}  // namespace

bool read_bounded_file(const std::string& path, std::string& out, size_t max_bytes) {
    return read_bounded(open_title_file(path), path, out, max_bytes);
}

int open_bounded_file(const std::string& path, size_t& size, size_t max_bytes) {
    size = 0;
    const int fd = open_title_file(path);
    // On success the caller owns the descriptor and must close it.
    if (fd >= 0 && regular_within(fd, max_bytes, size)) return fd;
    if (fd >= 0) ::close(fd);
    log::note(log::Channel::files, "%s is no regular file of at most %zu bytes, or cannot be opened", path.c_str(),
              max_bytes);
    return -1;
}

bool read_bounded_start_folder_file(const std::string& path, std::string& out, size_t max_bytes) {
    return read_bounded(open_start_folder_file(path), path, out, max_bytes);
}

bool read_file_head(const std::string& path, std::string& out, size_t max_bytes) {
    out.clear();
    std::FILE* in = open_title_stream(path);
    if (!in) return false;
    // The buffer is sized by the file, never beyond max_bytes.
    struct stat st {};
    if (::fstat(fileno(in), &st) == 0 && st.st_size > 0) out.reserve(std::min<size_t>(size_t(st.st_size), max_bytes));
    char chunk[64 * 1024];
    while (out.size() < max_bytes) {
        // Each read is capped by the room left: with max_bytes 100000, the first read takes 65536
        // bytes and the second at most 34464.
        size_t got = std::fread(chunk, 1, std::min(sizeof chunk, max_bytes - out.size()), in);
        if (got == 0) break;
        out.append(chunk, got);
    }
    const bool ok = !std::ferror(in);
    std::fclose(in);
    if (!ok) out.clear();
    return ok;
}

}  // namespace platform
