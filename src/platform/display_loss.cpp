#include "platform/display_loss.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace platform {

namespace {
std::atomic<void (*)()> end_when_lost{nullptr};

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib's handler of a lost connection, which must not return: the process
// ends here, as Xlib's own handler would end it.
int display_lost(Display*) {
    std::fputs("guida: the connection to the display was lost\n", stderr);
    if (void (*end)() = end_when_lost.load()) end();
    std::_Exit(1);
}
#endif
}  // namespace

void on_display_lost(void (*end)()) {
    end_when_lost = end;
#if defined(SDL_VIDEO_DRIVER_X11)
    // One handler for the process: it serves every connection, SDL's among them.
    XSetIOErrorHandler(display_lost);
#endif
}

}  // namespace platform
