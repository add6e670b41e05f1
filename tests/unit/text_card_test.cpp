/*
 * Checks that card_layout turns each layout key string into a CardLayout that says which
 * background is drawn, how many ancestor levels it reaches, and whether pictures, a list, list
 * arrows, child icons, an icon file or a narration button appear. A table of keys drives the first
 * test, so each expectation reads as one row.
 */
#include "text/text_card.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a key and the fields card_layout must return for it. ancestor_levels is
// nonzero only for the three menu keys.
struct LayoutCase {
    const char* key;
    CardBackground background;
    int ancestor_levels;
    bool pictures, list, list_arrows;
};

}  // namespace

TEST(TextCardLayout, EachKeyShowsItsBackgroundPicturesAndList) {
    using B = CardBackground;
    const LayoutCase cases[] = {
        {"testo", B::Parent, 0, false, true, false},
        {"testo+lista", B::Parent, 0, false, true, true},
        {"testo+img+lista", B::Parent, 0, true, true, true},
        {"testo+lista2", B::Parent, 0, true, false, false},
        {"testo+img", B::Parent, 0, true, false, false},
        {"testo+sfd", B::Own, 0, false, false, false},
        {"testo+img+sfd", B::Own, 0, true, false, false},
        {"slide+testo+img+sfd", B::Own, 0, true, false, false},
        {"slide+testounico+img+sfd", B::Parent, 0, true, false, false},
        {"videoaudiotesto+testo+img+sfd", B::Own, 0, true, false, false},
        {"video+testo+img", B::Parent, 0, true, false, false},
        {"testo+menupadre", B::Grandparent, 2, false, false, false},
        {"testo+menunonno", B::Parent, 3, false, false, false},
        {"testo+menubisnonno", B::Parent, 4, false, false, false},
    };
    for (const LayoutCase& c : cases) {
        // SCOPED_TRACE tags any failure with its key, since the loop alone would not say which row
        // failed.
        SCOPED_TRACE(c.key);
        const CardLayout l = card_layout(c.key);
        EXPECT_EQ(l.background, c.background);
        EXPECT_EQ(l.ancestor_levels, c.ancestor_levels);
        EXPECT_EQ(l.pictures, c.pictures);
        EXPECT_EQ(l.list, c.list);
        EXPECT_EQ(l.list_arrows, c.list_arrows);
    }
}

TEST(TextCardLayout, IconsAndNarrationButtonByKey) {
    EXPECT_TRUE(card_layout("testo+img+approfondimento").child_icons);
    EXPECT_EQ(card_layout("videoaudioicona+testo+img").icon, "video.bmp");
    EXPECT_EQ(card_layout("testo+img+audioicona").icon, "audio.bmp");
    EXPECT_TRUE(card_layout("testo+img+audio").narration_button);
    const CardLayout plain = card_layout("testo+img");
    // A key with none of those parts must leave all three off, and one combined check covers them.
    EXPECT_FALSE(plain.child_icons || plain.narration_button || !plain.icon.empty());
}
