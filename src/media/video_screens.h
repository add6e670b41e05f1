#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
// a clip that cannot be opened shows nothing and never ends.
void play_video_at(Guide& g, const std::string& path, int16_t x, int16_t y);

// ---- What the end of a clip and a click on it lead to ----

enum class VideoMove {
    kNothing,          // the screen stays
    kMainMenu,         // the main menu
    kLogoShow,         // the maker's logo show (after the publisher's clip)
    kMenu,             // the menu of the same row
    kIconMenu,         // keep_mode 1 around the icon menu of the same row
    kIconMenuClicked,  // intro_played := 1, then as kIconMenu
    kPanorama,         // keep_mode 1 around the panorama of the same row
    kUpFromCard,       // back to the parent of the video card
    kTextCard,         // picture_index := 1, keep_mode 1 around the text card of the same row
    kIconCard,         // picture_index := 1, keep_mode 1 around the picture-menu card of the same row
    kPauseResume,      // the interactive clip pauses or resumes
};

// One row of the routing: the screen kind, the layout keys it holds (empty:
// any key), and the moves at the end of the clip and on a click. The first
// row whose kind and key match acts; no row: nothing happens.
struct VideoRoute {
    const char* kind;
    std::vector<const char*> keys;
    VideoMove on_end;
    VideoMove on_click;
};
const std::vector<VideoRoute>& video_routes();
// The row for a screen kind and layout key; null when none matches.
const VideoRoute* find_video_route(const std::string& kind, const std::string& key);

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
// The chapter timer of the interactive video menu.
void timer_mondo_Timer(Guide& g);
// The chapter window and its lit title on the interactive video menu (x, y
// twips inside the control). Other screens send these events to the zoom
// window's own handlers.
void videomenu_finestrazoom_MouseMove(Guide& g, int button, int shift, float x, float y);
void videomenu_zoom_MouseMove(Guide& g, int button, int shift, float x, float y);
void videomenu_zoom_Click(Guide& g);
}  // namespace main_form
