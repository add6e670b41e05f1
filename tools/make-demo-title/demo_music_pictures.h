#pragma once
#include <string>

namespace demo {

// The pictures of the music-choice screen: the roll-over marker column
// "sfondi\mus_rol.bmp" (eight 24 x 24 cells, one per track label), the volume
// knob "utility\nota.bmp" and the volume bar "utility\volume.bmp", in the
// folders of `media_dir`, which exist.
bool write_music_choice_pictures(const std::string& media_dir, std::string& error);

}  // namespace demo
