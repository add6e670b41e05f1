#pragma once
// What the panorama's own files share: the .pan reader (panorama_file.cpp),
// the projection and renderer (panorama_projection.cpp), the box and viewer
// (panorama_viewer.cpp) and the library calls (panorama.cpp). Not for use
// outside them: platform/panorama.h is the panorama's interface.

namespace platform::panorama_internal {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

}  // namespace platform::panorama_internal
