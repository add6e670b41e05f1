#pragma once

struct Guide;

// Sets the hooks of the index kind: what the back history keeps of it and the
// index command that does nothing on it. They stand before the index screen's
// own routines are registered, and registering those later keeps them.
void set_index_hooks(Guide& g);
