#pragma once
#include <cstdint>
#include <string>

struct Guide;

// The music-choice screen ("scelta_musica"): the track labels of table musica,
// which compose the playlist, the clear and remove-last labels, and the
// volume knob on its bar.

void open_scelta_musica(Guide& g);
void build_scelta_musica(Guide& g);
void close_scelta_musica(Guide& g);

// Registers the open, build and close routines of "scelta_musica".
void register_music_choice_kind(Guide& g);

// A track label's caption when its track is at playlist position p: the
// number with one leading blank, ": ", then the title.
std::string numbered_track_caption(int16_t position, const std::string& title);

// Left edge (stage pixels) of the volume knob that the build places for a
// sound level: 338 + Int((260 / 55000) x (level - 5000)).
int16_t knob_x_for_volume(int32_t volume);

// The level that a knob released at stage x sets: (x - 331) x 60000 / 260 +
// 5000, to the nearest integer.
int32_t volume_for_knob_x(int16_t x);

// The hover engine's branch on this screen: the pointer over the window.
void hover_scelta_musica(Guide& g);

namespace main_form {
void labelmusica_Click(Guide& g, int16_t index);
void labelmusica_MouseMove(Guide& g, int16_t index, int button, int shift, float x, float y);
// The volume knob, icona_app(0), on the music-choice screen.
void music_knob_MouseDown(Guide& g, int button, int shift, float x, float y);
void music_knob_MouseMove(Guide& g, int button, int shift, float x, float y);
void music_knob_MouseUp(Guide& g, int button, int shift, float x, float y);
}  // namespace main_form
