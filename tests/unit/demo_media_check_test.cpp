// The generator's own check of the media a walk through the demo title can name:
// a copy of the title that lacks one such file is refused, with the file's name.
#include "demo_media_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "demo_ini.h"
#include "harness/scenario.h"

namespace {

TEST(DemoMediaCheck, ATitleLackingAPictureOrClipThatARouteNamesIsRefused) {
    const std::string made = harness::copy_of_demo_title();
    const std::string db = made + "/data/" + demo::kDatabaseName + ".mdb";
    const std::string media = made + "/media";
    std::string error;
    ASSERT_TRUE(demo::check_demo_media(db, media, error)) << error;
    // One file of each kind the check derives from the tables.
    for (const char* file : {"mondo/coste_m.jpg", "mondo/sapori_m.jpg", "sfondi/citta_sfd.bmp", "sfondi/sud_rol.bmp",
                             "medie/roma1.bmp", "full/roma1n.jpg", "video/ponte.avi", "sfondi/menuvid_ico.bmp"}) {
        SCOPED_TRACE(file);
        const std::string dir = harness::copy_of_demo_title();
        ASSERT_EQ(std::remove((dir + "/media/" + file).c_str()), 0) << "the demo has no " << file;
        EXPECT_FALSE(demo::check_demo_media(dir + "/data/" + demo::kDatabaseName + ".mdb", dir + "/media", error));
        EXPECT_NE(error.find(file), std::string::npos) << error;
    }
}

// On a panorama screen the box takes the pointer: a copy of the title that puts something the user
// points at under it (an item of the menu around the box, an icon of the screen, a hot spot of the
// screen or of its parent) is refused, with the screen and the row named; one just clear of the
// box's edge passes.
TEST(DemoMediaCheck, ATitleWithAnItemIconOrHotSpotUnderAPanoramasBoxIsRefused) {
    struct Case {
        const char* what;
        const char* sql;
        const char* named;  // empty: the title passes
    } cases[] = {
        {"a hot spot of the valley",
         "UPDATE hotspot_menu SET x = 120, y = 200 WHERE codice_menu = 996 AND salto = 9961",
         "996 videoaudio+panorama: hotspot_menu row to 9961 at (120, 200)"},
        {"an icon of the valley", "UPDATE menu_icone SET x = 300 WHERE codice_menu = 996 AND salto = 101",
         "996 videoaudio+panorama: menu_icone row to 101 at (300, 200)"},
        {"a hot spot of the valley's parent",
         "INSERT INTO hotspot_menu_padre (codice_menu, salto, x, y, l, a) VALUES (990, 101, 320, 420, 20, 20)",
         "996 videoaudio+panorama: hotspot_menu_padre row to 101 at (320, 420)"},
        {"an item of the menu around the square's panorama",
         "UPDATE menu SET x = 200 WHERE codice_menu = 700 AND salto = 702", "701 panorama+menu: menu row to 702"},
        {"a hot spot just right of the box", "UPDATE hotspot_menu SET x = 334 WHERE codice_menu = 996", ""},
        {"a hot spot just under the box", "UPDATE hotspot_menu SET x = 40, y = 430 WHERE codice_menu = 996", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = harness::copy_of_demo_title();
        ASSERT_EQ(harness::run_sql(dir, c.sql), "");
        std::string error;
        const bool passed =
            demo::check_demo_media(dir + "/data/" + demo::kDatabaseName + ".mdb", dir + "/media", error);
        if (*c.named == '\0') {
            EXPECT_TRUE(passed) << error;
            continue;
        }
        EXPECT_FALSE(passed);
        EXPECT_NE(error.find("panorama box"), std::string::npos) << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

}  // namespace
