#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/state.h"

struct Guide;

// The screens that play a clip on the video control `video`: the opening
// video ("sigla_cd_video"), the lead-in videos of menus ("sigla_video"), the
// video card ("scheda_video"), the video cards with a text or with icons
// ("scheda_videotestoimg", "scheda_videoaudiotestoimg", "videoaudio_icone")
// and the interactive video menu ("scheda_videomenu"), with the publisher's
// clip of the opening shows played through the pictures subsystem's hooks.

// Registers the kinds above and sets the services play_clip and stop_clip.
void register_video_kinds(Guide& g);

// Where the video card puts its title in the hover caption, stage pixels.
inline constexpr int16_t kCardTitleX = 140, kCardTitleY = 320;

// Places the video control's top-left corner at stage pixel (x, y) and
// starts the clip at path (open, then play from the start). No fallback:
// a clip that cannot be opened shows nothing and never ends. It lets events
// run between the steps: false, with nothing played or shown, when another
// screen opened meanwhile (the caller's build then stops).
[[nodiscard]] bool play_video_at(Guide& g, const std::string& path, int16_t x, int16_t y);

// Stops, hides, closes and empties the video control: what the close of a
// screen that played a clip on it does (a clip kept on show from the screen
// before is gone with it).
void take_clip_down(Guide& g);

// ---- What the end of a clip, a click on it and the pointer over it do ----

// The route of a kind's record (its video_routes) for a layout key: the first
// that holds the key. Null when the kind has no record or no route holds it.
const VideoRoute* find_video_route(const Guide& g, const std::string& kind, const std::string& key);

// Carries out a move for the screen on show. `click` tells a click from an end
// (the up-from-the-card rule differs on the two).
void carry_out_video_move(Guide& g, VideoMove move, bool click);

// The chapter of the interactive clip that position P lies in: the start
// frame of the first chapter i with frames[i] < P < frames[i + 1]; past the
// last start, that start; otherwise (before the first, or exactly on a start) 0.
int32_t chapter_frame_at(const std::array<int32_t, 21>& frames, int16_t count, int32_t position);

namespace main_form {
// The video control's events.
void video_Notify(Guide& g);
void video_Click(Guide& g);
void video_DblClick(Guide& g);
void video_Signal(Guide& g);
// x, y: twips from the control's top-left corner.
void video_MouseMove(Guide& g, int button, int shift, float x, float y);
// The pointer over the clip of the interactive video menu: the edge bands
// when the stage is the screen, the chapter window near the left edge.
void videomenu_video_MouseMove(Guide& g, int button, int shift, float x, float y);
// The pointer over the clip of a video card: the hand, and on a "video" card
// the card's title back in the hover caption.
void video_card_video_MouseMove(Guide& g, int button, int shift, float x, float y);
// The chapter timer of the interactive video menu.
void timer_mondo_Timer(Guide& g);
// Its tick there: the chapter that the clip's position has reached; a pointer
// resting on the chapter window outside every title lights that chapter.
void videomenu_chapter_tick(Guide& g);
// The chapter window and its lit title on the interactive video menu (x, y
// twips inside the control). Other screens send these events to the zoom
// window's own handlers.
void videomenu_finestrazoom_MouseMove(Guide& g, int button, int shift, float x, float y);
void videomenu_zoom_MouseMove(Guide& g, int button, int shift, float x, float y);
void videomenu_zoom_Click(Guide& g);
}  // namespace main_form
