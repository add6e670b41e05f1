// Names that come from a title's database stay inside its media folders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/screen_table.h"
#include "unit/engine_fixture.h"

namespace {

class MediaPath : public engine_test::EngineFixture {
protected:
    MediaPath() : EngineFixture("media_path") {
        std::filesystem::create_directories(dir / "media" / "sfondi");
        std::ofstream(dir / "secret.txt") << "outside the title";
        std::ofstream(dir / "media" / "sfondi" / "roma_sfd.bmp") << "x";
        std::filesystem::create_symlink(dir / "secret.txt", dir / "media" / "sfondi" / "link_sfd.bmp");
        g.media_root = (dir / "media").string() + "/";
    }
};

TEST_F(MediaPath, NamesInsideTheTitleKeepTheirSpellingAndNamesThatLeaveItAreDefused) {
    struct Case {
        std::string name;
        std::string expected;  // after media_root; "" for a refused name with nowhere to go
    };
    const Case cases[] = {
        {"sfondi\\roma_sfd.bmp", "sfondi\\roma_sfd.bmp"},
        {"sfondi\\missing_sfd.bmp", "sfondi\\missing_sfd.bmp"},  // missing, but inside: kept for its message
        {"sfondi\\..\\..\\secret.txt", "sfondi_______secret_txt"},
        {"sfondi\\../../secret.txt", "sfondi_______secret_txt"},
        {"\\etc\\passwd", "_etc_passwd"},
        {"c:\\windows\\win.ini", "c__windows_win_ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(media_path(g, c.name), g.media_root + c.expected);
    }
}

TEST_F(MediaPath, ALinkThatLeadsOutsideTheTitleIsRefused) {
    const std::string path = media_path(g, "sfondi\\link_sfd.bmp");
    // Whatever is returned, it is not a way to the file outside.
    EXPECT_TRUE(path.empty() || path.find("link_sfd.bmp") == std::string::npos) << path;
}

}  // namespace
