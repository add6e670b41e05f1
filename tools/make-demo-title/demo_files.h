#pragma once
#include <fstream>
#include <string>

namespace demo {

// Writes bytes to a file, replacing it; false with a message on failure.
inline bool write_bytes(const std::string& path, const std::string& bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace demo
