#pragma once
#include <string>

struct Guide;
struct HistoryEntry;

// How the video kinds take part in the engine's shared behaviour; the records
// of media/video_screens.cpp hold them.

// The opening video never stops for its background: a stand-in, silently.
void load_opening_video_background(Guide& g, const std::string& path);
// A lead-in video restores as the screen its lead-in route leads to (empty: nothing).
std::string lead_in_reopens(const Guide& g, const HistoryEntry& e);
// Over the icon map of "Brund+mappamenuicone" its picture and hot-spot map stay.
bool lead_in_video_keeps_background(const Guide& g);
