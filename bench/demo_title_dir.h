#pragma once
// The demo title the benchmarks run on.
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "demo_title.h"

namespace bench_title {

// Makes the demo title in a folder of the temporary folder named `name` and
// the process id, one for each benchmark file (some add to theirs), and
// returns the folder. Throws when the generator fails.
inline std::string make_demo_title(const std::string& name) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))).string();
    std::string error;
    if (!demo::make_demo_title(dir, error)) throw std::runtime_error(error);
    return dir;
}

}  // namespace bench_title
