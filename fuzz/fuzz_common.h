// Shared pieces of the fuzz targets: a file that holds the input (for readers
// that take a path) and a headless guide for the readers that fill one.
#pragma once
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/wired_guide.h"
#include "platform/runtime.h"

namespace fuzz {

// The input as a file in memory; the returned path names it until the next call.
inline std::string input_file(const uint8_t* data, size_t size) {
    static int fd = memfd_create("guida-fuzz", 0);
    if (fd < 0) std::abort();
    if (ftruncate(fd, 0) != 0) std::abort();
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd, data + done, size - done, off_t(done));
        if (n <= 0) std::abort();
        done += size_t(n);
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

// The input as a file of the given name in a folder of this process (under
// $TMPDIR, else /dev/shm when there is one); returns the folder, with a slash at its end.
inline std::string input_file_named(const uint8_t* data, size_t size, const std::string& name) {
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string d = base + "/guida-fuzz-" + std::to_string(getpid()) + "/";
        mkdir(d.c_str(), 0700);
        return d;
    }();
    FILE* f = std::fopen((dir + name).c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
    return dir;
}

// SDL's offscreen video and dummy audio drivers, as the tests use.
inline void headless_environment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// One headless runtime for the process, and a fresh guide on it for each input.
inline platform::Runtime& runtime() {
    static platform::Runtime* rt = [] {
        headless_environment();
        platform::RuntimeOptions o;
        o.headless = true;
        return new platform::Runtime(o);
    }();
    return *rt;
}

inline std::unique_ptr<WiredGuide> fresh_guide() { return std::make_unique<WiredGuide>(runtime()); }

}  // namespace fuzz
