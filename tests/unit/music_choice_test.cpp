#include "media/music_choice.h"

#include <gtest/gtest.h>

// The knob's two scales: the build places it from the sound level, the release
// reads the level back on a different scale.
TEST(MusicChoiceKnob, PlacementAndReleaseScales) {
    struct Case {
        int32_t volume;
        int16_t knob_x;
    };
    for (const Case& c : {Case{5000, 338}, Case{30000, 456}, Case{60000, 598}, Case{33846, 474}, Case{4000, 333}})
        EXPECT_EQ(knob_x_for_volume(c.volume), c.knob_x) << c.volume;

    struct Release {
        int16_t knob_x;
        int32_t volume;
    };
    for (const Release& r : {Release{331, 5000}, Release{456, 33846}, Release{580, 62462}, Release{338, 6615}})
        EXPECT_EQ(volume_for_knob_x(r.knob_x), r.volume) << r.knob_x;

    // Released where it was placed at 30000, the next visit finds the knob further right.
    EXPECT_EQ(knob_x_for_volume(volume_for_knob_x(knob_x_for_volume(30000))), 474);
}

TEST(MusicChoiceCaption, NumberedCaption) {
    EXPECT_EQ(numbered_track_caption(3, "Aria"), " 3: Aria");
    EXPECT_EQ(numbered_track_caption(1, ""), " 1: ");
}
