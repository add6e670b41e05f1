#pragma once
// The connection to the X display lost (its server ended, the network between
// them went): Xlib calls its handler for that and then ends the process. The
// program's own end runs in its place: `end` runs before the process ends; it
// should not return (when it does, the process ends with status 1 all the
// same). A display other than X has no such handler, and this does nothing.
namespace platform {

void on_display_lost(void (*end)());

}  // namespace platform
