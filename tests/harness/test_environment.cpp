// The test program runs headless: SDL's offscreen video and dummy audio
// drivers, unless the environment names others.
#include <cstdlib>

namespace {

const bool drivers_set = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

}  // namespace
