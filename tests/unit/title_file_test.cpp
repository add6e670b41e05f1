// The one way title files are opened: regular files only, never waiting on a
// FIFO, and never through a link that leads out of the title's folders.
#include "platform/title_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "db_fixture.h"
#include "harness/fifo_watch.h"
#include "platform/audio_mixer.h"
#include "platform/bounded_read.h"
#include "platform/cursor.h"
#include "platform/database.h"
#include "platform/panorama.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "platform/tree_file.h"

namespace fs = std::filesystem;

namespace {

// Title roots set for one test and cleared after it.
struct Roots {
    explicit Roots(const std::vector<std::string>& folders) { platform::set_title_roots(folders); }
    ~Roots() { platform::set_title_roots({}); }
};

void write(const std::string& path, const std::string& bytes) {
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << bytes;
}

// A 1 x 1 BMP, 24 bits.
std::string tiny_bmp() {
    const unsigned char b[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0,
                               0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,  0, 0, 0, 0, 0,
                               0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 1,  2, 3, 0};
    return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

TEST(TitleFile, OnlyRegularFilesInsideTheTitleOpen) {
    TempDir dir;
    const std::string title = dir.file("title"), outside = dir.file("outside");
    fs::create_directories(title + "/media/sub");
    fs::create_directories(outside);
    write(title + "/media/a.txt", "inside");
    write(outside + "/secret.txt", "secret");
    fs::create_symlink(outside + "/secret.txt", title + "/media/out.txt");
    fs::create_symlink("../a.txt", title + "/media/sub/in.txt");
    fs::create_symlink(outside, title + "/media/outdir");
    fs::create_symlink("/dev/zero", title + "/media/device.txt");

    Roots roots({title + "/media", title + "/data"});
    struct Case {
        const char* name;
        bool opens;
    } cases[] = {
        {"media/a.txt", true},
        {"media/A.TXT", true},  // matched ignoring case
        {"media/sub/in.txt", true},
        {"media/out.txt", false},
        {"media/outdir/secret.txt", false},
        {"media/device.txt", false},
        {"media/sub", false},
        {"media/none.txt", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const std::string path = c.name[0] ? title + "/" + c.name : std::string();
        EXPECT_EQ(platform::title_file_readable(path), c.opens) << c.name;
        EXPECT_EQ(platform::file_readable(path), c.opens) << c.name;
        std::string bytes;
        EXPECT_EQ(platform::read_bounded_file(path, bytes), c.opens) << c.name;
        EXPECT_EQ(platform::read_file_head(path, bytes, 100), c.opens) << c.name;
        if (c.opens) {
            EXPECT_EQ(bytes, "inside") << c.name;
        }
    }
    // /dev/zero is not a regular file, wherever it is.
    platform::set_title_roots({});
    EXPECT_FALSE(platform::title_file_readable("/dev/zero"));
    // Without roots, a link anywhere is followed.
    EXPECT_TRUE(platform::title_file_readable(title + "/media/out.txt"));
}

// Every reader refuses a file that is not a regular one (here a device; that
// no reader waits on a FIFO is checked by the scenario tests on a title
// holding FIFOs, which let a waiting reader go).
TEST(TitleFile, EveryReaderTreatsADeviceAsMissing) {
    TempDir dir;
    auto device = [&](const std::string& name) {
        const std::string p = dir.file(name);
        fs::create_symlink("/dev/zero", p);
        return p;
    };
    EXPECT_EQ(platform::load_picture(device("p.bmp")), nullptr);
    EXPECT_EQ(platform::load_cursor(device("c.cur")), nullptr);
    platform::WavInfo info;
    std::string error;
    EXPECT_FALSE(platform::read_wav(device("s.wav"), info, nullptr, error));
    std::string bytes;
    EXPECT_FALSE(platform::read_file_head(device("t.txt"), bytes, 1000));
    EXPECT_FALSE(platform::read_bounded_file(device("h.hsp"), bytes));
    platform::RecordSet rs;
    rs.DatabaseName = device("g.mdb");
    EXPECT_FALSE(rs.Open());
    std::string pan_error;
    EXPECT_EQ(platform::PanoramaImage::open(device("x.pan"), pan_error), nullptr);
}

// SQLite reads the database file that was checked: whatever takes its name
// between the check and the open (a link to a database outside the title, a
// FIFO, another file, nothing), the rows are the checked file's, and nothing waits.
TEST(TitleFile, TheDatabaseReadIsTheFileChecked) {
    TempDir dir;
    const std::string data = dir.file("title/data"), outside = dir.file("outside/other.mdb");
    fs::create_directories(data);
    fs::create_directories(dir.file("outside"));
    ASSERT_TRUE(make_fixture_db(outside, "create table t(x); insert into t values ('outside')", false));
    const std::string database = data + "/g.mdb";
    const struct Case {
        const char* what;
        std::function<void()> swap;
    } cases[] = {
        {"a link to a database outside", [&] { fs::create_symlink(outside, database); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(database.c_str(), 0644), 0); }},
        {"another database", [&] { fs::copy_file(outside, database); }},
        {"nothing", [] {}},
    };
    Roots roots({data});
    harness::FifoWatch watch({database});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(database);
        ASSERT_TRUE(make_fixture_db(database, "create table t(x); insert into t values ('inside')", false));
        const int fd = platform::open_title_file(database);  // the check
        ASSERT_GE(fd, 0);
        fs::remove(database);
        c.swap();
        platform::RecordSet rs;
        const bool opened = rs.open_descriptor(fd, database);
        ::close(fd);
        ASSERT_TRUE(opened) << rs.error();
        ASSERT_TRUE(rs.query("select x from t")) << rs.error();
        EXPECT_EQ(rs.Fields("x").str(), "inside");
    }
    EXPECT_EQ(watch.waited_on(), std::vector<std::string>{}) << "SQLite waited on the FIFO";
}

TEST(TitleFile, APanoramaPictureLinkedFromOutsideReadsAsMissing) {
    TempDir dir;
    const std::string media = dir.file("media"), outside = dir.file("outside");
    fs::create_directories(media);
    fs::create_directories(outside);
    // A 720 x 120 picture, the proportions of a 360-degree view.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 720, 120);
    ASSERT_EQ(cairo_surface_write_to_png(s, (outside + "/view.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
    fs::create_symlink(outside + "/view.png", media + "/view.png");
    write(media + "/view.pan", "PAN 1\npicture view.png\n");
    Roots roots({media});
    std::string error;
    EXPECT_EQ(platform::PanoramaImage::open(media + "/view.pan", error), nullptr);
    EXPECT_NE(error.find("cannot read the picture"), std::string::npos) << error;
    // The same picture inside the title opens.
    fs::remove(media + "/view.png");
    fs::copy_file(outside + "/view.png", media + "/view.png");
    EXPECT_NE(platform::PanoramaImage::open(media + "/view.pan", error), nullptr) << error;
}

TEST(TitleFile, ReadsAreSizedByTheFileNotByTheirBound) {
    TempDir dir;
    const std::string path = dir.file("corpus.txt");
    write(path, std::string(54 * 1024, 'x'));
    std::string bytes;
    ASSERT_TRUE(platform::read_file_head(path, bytes, size_t(64) << 20));
    EXPECT_EQ(bytes.size(), 54u * 1024);
    EXPECT_LT(bytes.capacity(), 128u * 1024) << "the buffer was sized by the bound";
    // A file over the bound is cut at it.
    ASSERT_TRUE(platform::read_file_head(path, bytes, 1000));
    EXPECT_EQ(bytes.size(), 1000u);
    // A picture still loads through the shared opening.
    write(dir.file("p.bmp"), tiny_bmp());
    EXPECT_NE(platform::load_picture(dir.file("p.bmp")), nullptr);
}

}  // namespace
