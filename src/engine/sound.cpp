#include "engine/sound.h"

#include <algorithm>
#include <cmath>

#include "engine/screen_kinds.h"
#include "engine/screen_table.h"
#include "engine/still_on_show.h"
#include "guide/guide.h"

namespace {
constexpr int32_t kFadeOutStep = 3000;
constexpr int32_t kFadeInStart = 5000;
constexpr int32_t kFadeInStep = 4000;
constexpr double kFadeStepSeconds = 0.05;
}  // namespace

std::string background_track(const Guide& g) {
    return media_path(g, "audio\\" + std::to_string(g.current_track) + ".wav");
}

std::string narration_track(const Guide& g) {
    std::string prefisso;
    if (g.current_row >= 0 && g.current_row < int32_t(g.screen_table.size()))
        prefisso = g.screen_table[size_t(g.current_row)].prefisso;
    return media_path(g, "audio\\" + prefisso + ".wav");
}

bool fade_sound_out(Guide& g, uint64_t generation) {
    platform::SoundPlayer& sp = g.main.SoundPlayer1;
    struct Fading {
        Guide& g;
        explicit Fading(Guide& guide) : g(guide) { ++g.sound_fading_out; }
        ~Fading() { --g.sound_fading_out; }
    } fading(g);
    int32_t v = sp.Volume();
    while (v >= kFadeOutStep) {
        sp.set_Volume(sp.Volume() - kFadeOutStep);
        v -= kFadeOutStep;
        g.rt.loop().wait_seconds(kFadeStepSeconds);
        if (g.sound_generation != generation) return false;
    }
    return true;
}

void play_sound(Guide& g, const std::string& path) {
    if (g.audio_mode == -1) return;
    platform::SoundPlayer& sp = g.main.SoundPlayer1;
    // A handler that runs during one of our waits and changes the sound takes
    // the control over; we then stop touching it.
    const uint64_t generation = ++g.sound_generation;
    // A silent show runs over the music: the next track must not stop its
    // timer for good (the show, and the closing show's end, would stand still).
    const bool silent_show_running = g.main.timer_slide.Enabled() && kind_on_show(g).runs_over_music;
    const StillOnShow screen(g);
    if (!kind_on_show(g).animates_on_slide_timer) g.main.timer_slide.set_Enabled(false);

    const std::string background = background_track(g);
    // Only the background track's place is worth keeping: the position of a
    // narration that another sound replaces means nothing to the music.
    if (path != background && sp.FileName == background) g.music_position = sp.Position();

    if (!fade_sound_out(g, generation)) return;
    sp.set_Command(platform::sound_command::stop);
    sp.set_Command(platform::sound_command::close);
    sp.set_Volume(g.music_volume);
    sp.FileName = path;

    bool resume = path == background && !kind_on_show(g).music_from_start && g.playlist_state != 2;
    if (resume && g.music_position > 0) {
        sp.set_Command(platform::sound_command::open);
        sp.StartPosition = g.music_position;
        sp.set_Command(platform::sound_command::seek);
        sp.set_Command(platform::sound_command::play_on);
        if (g.win_mode != 31) {
            sp.set_Volume(kFadeInStart);
            int32_t v = sp.Volume();
            sp.StartPosition = 0;
            while (v < g.music_volume) {
                // Each step stops at music_volume rather than passing it.
                sp.set_Volume(std::min(sp.Volume() + kFadeInStep, g.music_volume));
                v += kFadeInStep;
                g.rt.loop().wait_seconds(kFadeStepSeconds);
                if (g.sound_generation != generation) return;
            }
        }
        sp.set_Volume(g.music_volume);
        if (silent_show_running && screen()) g.main.timer_slide.set_Enabled(true);
    } else {
        sp.set_Command(platform::sound_command::open);
        sp.set_Command(platform::sound_command::play);
        if (path != background && kind_on_show(g).slide_show) g.main.timer_slide.set_Enabled(true);
        if (silent_show_running && screen()) g.main.timer_slide.set_Enabled(true);
    }
    g.playlist_state = 0;
}

void play_background_music(Guide& g) {
    std::string background = background_track(g);
    if (g.main.SoundPlayer1.FileName != background) play_sound(g, background);
}
