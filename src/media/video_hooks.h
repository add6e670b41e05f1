#pragma once

struct Guide;

// Sets the hooks of the video kinds (the opening video, the lead-in video,
// the video cards and menus): what the back history keeps of each, their
// window clicks, and the opening video's background. They stand before the
// kinds' own routines are registered, and registering those later keeps them.
void set_video_hooks(Guide& g);
