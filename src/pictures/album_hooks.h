#pragma once

struct Guide;

// Sets the hooks of the album kind: what the back history keeps of it and
// the index command that does nothing on it. They stand before the album's own routines are registered, and
// registering those later keeps them.
void set_album_hooks(Guide& g);
