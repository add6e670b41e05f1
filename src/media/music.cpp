#include "media/music.h"

#include <algorithm>

#include "engine/screen_kinds.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "guide/guide.h"

namespace main_form {

void SoundPlayer1_Notify(Guide& g) {
    platform::SoundPlayer& sp = g.main.SoundPlayer1;
    // The control raises a notification with Position equal to Length only
    // at the true end of a sound; an empty control has no end.
    const bool at_end = sp.Length() > 0 && sp.Position() == sp.Length();
    if (const auto own = kind_on_show(g).sound_notify; own && own(g, at_end)) return;
    // A sound that ends while a change of sound fades it out is about to be
    // replaced anyway: starting music now would supersede that change (the
    // narration or the video's silence asked for). The music comes back, and
    // the playlist moves on, when play_background_music resumes it.
    if (g.sound_fading_out > 0) return;
    if (sp.FileName == background_track(g) && at_end) {
        // A track start already under way (its waits let this run) is left to finish.
        if (g.playlist_state != 2) play_next_track(g);
        return;
    }
    if (!at_end) return;
    // A narration has ended: the screen says whether the music comes back.
    if (const auto ended = kind_on_show(g).sound_ended) ended(g);
}

}  // namespace main_form

void play_next_track(Guide& g) {
    const int length = std::min<int>(g.playlist_length, int(g.playlist.size()) - 1);
    if (length < 1) return;  // an empty playlist plays nothing
    g.playlist_state = 2;
    g.playlist_position = int16_t(g.playlist_position + 1);
    if (g.playlist_position > length || g.playlist_position < 1) g.playlist_position = 1;
    g.current_track = g.playlist[size_t(g.playlist_position)];
    play_sound(g, background_track(g));
    g.rt.loop().do_events();
    g.playlist_state = 0;
}

void play_main_menu_music(Guide& g) {
    if (g.current_track != kNoTrackYet) {
        play_background_music(g);
        return;
    }
    g.current_track = g.playlist[1];
    g.playlist_position = 1;
    // This start is not a sound service: it plays whatever the switch audio says.
    ++g.sound_generation;  // a fade under way stops touching the control
    platform::SoundPlayer& sp = g.main.SoundPlayer1;
    sp.set_Command(platform::sound_command::stop);
    sp.set_Command(platform::sound_command::close);
    sp.FileName = background_track(g);
    sp.set_Command(platform::sound_command::open);
    sp.set_Command(platform::sound_command::play);
    sp.set_Volume(30000);
}

void fade_out_music(Guide& g, const FadeOutMusicOptions& options) {
    platform::SoundPlayer& sp = g.main.SoundPlayer1;
    const uint64_t generation = ++g.sound_generation;
    const bool still_ours = fade_sound_out(g, generation);
    if (options.after_fade) options.after_fade();
    // A sound started meanwhile by a handler that ran during the waits stays.
    if (!still_ours) return;
    // Only the background track's place is kept: a narration's position, or
    // the 0 of an empty control, would make the music resume at the wrong place.
    if (options.keep_position && sp.FileName == background_track(g)) g.music_position = sp.Position();
    sp.set_Command(platform::sound_command::stop);
    sp.set_Command(platform::sound_command::close);
    sp.FileName.clear();
    sp.set_Volume(g.music_volume);
}
