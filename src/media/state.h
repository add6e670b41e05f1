#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// current_track before the first track has been chosen.
inline constexpr int16_t kNoTrackYet = -100;

// Shared variables owned by this subsystem; they are members of Guide.
struct MediaState {
    // ---- Background music (the playlist itself is loaded at start-up) ----
    int16_t current_track = kNoTrackYet;  // the background track's number; 0 after an emptied playlist
    int32_t music_volume = 30000;         // level restored after every fade, in the sound control's units
    int16_t playlist_position = 0;        // position in playlist of the track now playing
    int16_t playlist_state = 0;           // 2 while a track is being started from the playlist

    // ---- Music-choice screen: one entry per track label index (1..music_track_count) ----
    std::array<std::string, 16> music_titles{};    // title of the label's track
    std::array<int16_t, 16> music_label_tracks{};  // track number of the label
    std::array<int16_t, 16> music_label_x{};       // stage corner of the label's roll-over marker
    std::array<int16_t, 16> music_label_y{};
    std::array<int16_t, 16> music_label_chosen{};  // 1: the label takes no clicks and no highlight

    // ---- Panorama view, as the panorama library reports it (kept by the back history) ----
    double panorama_pan = 0, panorama_tilt = 0, panorama_roll = 0, panorama_zoom = 0;
    // 1 after a move over the panorama box; every handled move over the window clears it.
    int16_t pointer_over_panorama = 0;

    // ---- The panorama screen and its mouse control ----
    int16_t panorama_handle = 0;                         // last GX_Crea result; below 0: no panorama open
    std::string panorama_file;                           // the .pan file last opened
    double panorama_rate = 250.0;                        // speed unit of the motion calls; stops pass it too
    int16_t tilt_min = 0;                                // tilt bounds (tilt_max, zoom_min, zoom_max: start-up state)
    int16_t panorama_drag_mode = 0;                      // 2 while the left button is held on the box
    int16_t panorama_press_x = 0, panorama_press_y = 0;  // box pixel of the last left press
    int16_t panorama_auto_turn = 0;  // 1 while a panorama turns by itself after opening (never here)
    // True while the rows of the ancestor menu are in Data2 and its roll-over sheets are loaded.
    bool panorama_menu_rows = false;

    // ---- Video screens ----
    std::array<int32_t, 21> video_chapter_frames{};  // start frame of each chapter of the interactive clip, in order
    int16_t video_chapter_count = 0;                 // entries in video_chapter_frames
    int32_t video_chapter_frame = 0;                 // start frame of the chapter now playing; 0: none
    int16_t video_paused = 0;                        // 1 while a click holds the interactive clip
    int16_t video_buttons_loaded = 0;                // 1 while icona_app(1..3) are a video card's transport buttons
    // True from a close that left its stopped clip on show for the screen that follows until a
    // clip is named again: the close of that screen takes the kept clip down.
    bool clip_kept_on_show = false;
};
