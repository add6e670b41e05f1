#include "platform/title_file.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/paths.h"

namespace platform {

namespace {

std::vector<std::string> g_roots;  // real paths, without a trailing slash (except "/")

std::string real_path(const std::string& path) {
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

// The real place of an open file: the link /proc keeps for the descriptor, so
// that the check is made on the very file that was opened.
std::string real_path_of(int fd) {
    char buf[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, size_t(n));
}

bool inside(const std::string& file, const std::string& root) {
    if (root == "/") return true;
    return file.size() > root.size() && file.compare(0, root.size(), root) == 0 && file[root.size()] == '/';
}

bool confined(int fd) {
    if (g_roots.empty()) return true;
    const std::string real = real_path_of(fd);
    if (real.empty()) return false;
    for (const std::string& root : g_roots)
        if (inside(real, root)) return true;
    return false;
}

}  // namespace

void set_title_roots(const std::vector<std::string>& folders) {
    g_roots.clear();
    for (const std::string& f : folders) {
        const std::string resolved = resolve_path(f.empty() ? std::string(".") : f);
        std::string real = real_path(resolved);
        if (real.empty()) {
            // A folder that is not there holds no file: it stays a root that
            // nothing lies in, so that it does not lift the confinement.
            std::error_code ec;
            real = std::filesystem::absolute(resolved, ec).lexically_normal().string();
            while (real.size() > 1 && real.back() == '/') real.pop_back();
        }
        if (!real.empty()) g_roots.push_back(real);
    }
}

const std::vector<std::string>& title_roots() { return g_roots; }

namespace {

int open_regular_file(const std::string& path, bool within_roots) {
    if (path.empty()) return -1;
    const std::string real = resolve_path(path);
    // Non-blocking, so that a FIFO without a writer cannot hold the guide.
    int fd = ::open(real.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (within_roots && !confined(fd))) {
        ::close(fd);
        return -1;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

}  // namespace

int open_title_file(const std::string& path) { return open_regular_file(path, true); }

int open_start_folder_file(const std::string& path) { return open_regular_file(path, false); }

std::FILE* open_title_stream(const std::string& path) {
    int fd = open_title_file(path);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

SDL_RWops* open_title_rw(const std::string& path) {
    std::FILE* f = open_title_stream(path);
    if (!f) return nullptr;
    SDL_RWops* rw = SDL_RWFromFP(f, SDL_TRUE);
    if (!rw) std::fclose(f);
    return rw;
}

bool title_file_readable(const std::string& path) {
    int fd = open_title_file(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace platform
