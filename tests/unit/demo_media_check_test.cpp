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
                             "medie/roma1.bmp", "full/roma1n.jpg", "video/ponte.avi"}) {
        SCOPED_TRACE(file);
        const std::string dir = harness::copy_of_demo_title();
        ASSERT_EQ(std::remove((dir + "/media/" + file).c_str()), 0) << "the demo has no " << file;
        EXPECT_FALSE(demo::check_demo_media(dir + "/data/" + demo::kDatabaseName + ".mdb", dir + "/media", error));
        EXPECT_NE(error.find(file), std::string::npos) << error;
    }
}

}  // namespace
