// Rules of the menu kinds as tables: where a flying icon starts, which
// background an icon menu opens on, which arrows the zoom-roll menu shows,
// the world map's picture, the query texts of the no-roll menus, and what a
// lead-in whose kind is not built does.
#include <gtest/gtest.h>

#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "menus/hover_kinds.h"
#include "menus/icon_menu.h"
#include "menus/mainmenu.h"
#include "menus/noroll_menus.h"
#include "menus/world_button.h"
#include "menus/zoomroll_menu.h"
#include "unit/engine_fixture.h"

namespace {

TEST(FlyIn, StartPositionIsAWholeNumberOfStepsLeftOfThePlace) {
    struct Case {
        int16_t x, start;
    };
    for (const Case c : {Case{75, 75}, Case{76, 76}, Case{77, 77}, Case{78, 75}, Case{300, 75}, Case{301, 76},
                         Case{302, 77}, Case{460, 76}, Case{50, 77}, Case{0, 75}, Case{-2, 76}}) {
        EXPECT_EQ(fly_in_start_x(c.x), c.start) << "x " << c.x;
        if (c.x >= 75) {
            EXPECT_EQ((c.x - fly_in_start_x(c.x)) % 3, 0) << "x " << c.x;
        }
    }
}

TEST(NoRollQueries, TextsOfTheItemsAndOfTheLitEntry) {
    EXPECT_EQ(menunoroll_items_query(57), "select * from menu where codice_menu= 57");
    EXPECT_EQ(menuroll_items_query(920, 900, true),
              "select * from menu where (codice_menu= 920 or  codice_menu= 900) and salto= 920");
    EXPECT_EQ(menuroll_items_query(920, 900, false),
              "select * from menu where (codice_menu= 920 or  codice_menu= 900) and salto<> 920");
    EXPECT_EQ(menuroll_items_query(5, -1, false),
              "select * from menu where (codice_menu= 5 or  codice_menu=-1) and salto<> 5");
}

class MenuKindsFixture : public engine_test::EngineFixture {
protected:
    MenuKindsFixture() : EngineFixture("menu_kinds") {
        g.screen_table[0] = ScreenRow{};
        g.screen_table[0].codice = 930;
        g.screen_table[0].prefisso = "sapori";
        g.screen_table[0].tipo = "menuicone";
    }
};

TEST_F(MenuKindsFixture, WorldMapPictureNamesTheScreenItWasOpenedFrom) {
    g.current_code = 0;
    g.current_row = 0;  // the main menu leaves the row of the screen before it
    EXPECT_EQ(world_map_picture(g), media_path(g, "mondo\\main_m.jpg"));
    g.current_code = 930;
    EXPECT_EQ(world_map_picture(g), media_path(g, "mondo\\sapori_m.jpg"));
}

TEST_F(MenuKindsFixture, ZoomRollArrowsFollowTheWidePicturesLeftEdge) {
    struct Case {
        int picture_width, left_px;
        bool left_arrow, right_arrow;
    };
    for (const Case c : {Case{1280, 0, false, true}, Case{640, 0, false, false}, Case{600, 0, false, false},
                         Case{1280, -300, true, true}, Case{1280, -640, true, false}, Case{655, -15, true, false}}) {
        g.main.finestrazoom.Width = 640 * g.twips_per_pixel_x;
        g.main.zoom.set_FileName(
            picture("wide" + std::to_string(c.picture_width) + ".png", 0x3366aa, c.picture_width, 20));
        g.main.zoom.Left = c.left_px * g.twips_per_pixel_x;
        show_zoomroll_arrows(g);
        EXPECT_EQ(g.main.scrollup[0].Visible, c.left_arrow) << c.picture_width << " at " << c.left_px;
        EXPECT_EQ(g.main.scrolldown[0].Visible, c.right_arrow) << c.picture_width << " at " << c.left_px;
    }
}

TEST_F(MenuKindsFixture, CaptionIsKeptInsideTheStagesRightEdge) {
    const int32_t tpp = g.twips_per_pixel_x;
    EXPECT_EQ(caption_left_inside_stage(g, 100, 200 * tpp), g.stage_left + 100 * tpp);
    EXPECT_EQ(caption_left_inside_stage(g, 500, 200 * tpp), g.stage_left + 440 * tpp);
    EXPECT_EQ(caption_left_inside_stage(g, 440, 200 * tpp), g.stage_left + 440 * tpp);
}

// An icon menu's background by intro_played and the fast switch; a lead-in
// whose kind is not built opens the menu as a skipped lead-in does.
TEST_F(MenuKindsFixture, IconMenuBackgroundByIntroPlayedAndFast) {
    register_menu_kinds(g);  // the real records over the fake routines
    std::filesystem::create_directories(dir / "sfondi");
    picture("sfondi/sapori_ico.bmp");
    picture("sfondi/sapori_sfd.bmp");
    struct Case {
        int16_t intro_played, fast;
        const char* background;
    };
    for (const Case c : {Case{0, 0, "sapori_sfd.bmp"}, Case{0, 1, "sapori_ico.bmp"}, Case{1, 0, "sapori_sfd.bmp"},
                         Case{1, 1, "sapori_sfd.bmp"}}) {
        g.fast_mode = c.fast;
        g.intro_played = c.intro_played;
        g.current_code = 930;
        g.current_row = 0;
        g.background_path.clear();
        g.main.sfondo.set_FileName("");
        // Only the open routine: the background it asks for.
        const ScreenKind* r = find_screen_kind(g, "menu_icone");
        ASSERT_NE(r, nullptr);
        g.screen_kind = "";
        g.build_pending = 0;
        r->open(g);
        const std::string shown = g.background_path;
        EXPECT_EQ(shown.substr(shown.find_last_of("/\\") + 1), c.background)
            << "intro_played " << c.intro_played << ", fast " << c.fast;
    }
}

TEST_F(MenuKindsFixture, ALeadInWhoseKindIsNotBuiltOpensTheFinalScreenAsIfSkipped) {
    fake_kind("menu_icone");
    g.screen_table[0].tipo = "Brund+mappamenuicone";
    g.intro_played = 0;
    g.current_code = 930;
    g.current_row = 0;
    ASSERT_TRUE(open_screen_by_index(g, 0));
    EXPECT_EQ(g.screen_kind, "menu_icone");
    fake_kind("sigla_video");
    g.intro_played = 0;
    ASSERT_TRUE(open_screen_by_index(g, 0));
    EXPECT_EQ(g.screen_kind, "sigla_video");
}

}  // namespace
