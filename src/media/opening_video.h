#pragma once

struct Guide;

// Opens the title's opening video; when that screen cannot open, the main
// menu follows at once, as after a clip that cannot play.
void open_sigla_cd_video(Guide& g);
