#pragma once

struct Guide;

// The window's hover on a video card ("scheda_video"): on the layout keys that
// show an ancestor's menu, its items light as the pointer meets them and the
// parent's item shows its piece on fx_roll3; elsewhere nothing is targeted.
void hover_video_card(Guide& g);
