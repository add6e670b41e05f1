// Title files made or damaged by someone hostile: each reader refuses what a
// header claims beyond its bounds before allocating for it, the database is
// opened without writing beside it, and the guide runs on a read-only title.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db_fixture.h"
#include "engine/sound.h"
#include "harness/scenario.h"
#include "platform/audio_mixer.h"
#include "platform/bounded_read.h"
#include "platform/cursor.h"
#include "platform/database.h"
#include "platform/log.h"
#include "platform/picture.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

void put16(Bytes& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void put_be32(Bytes& b, uint32_t v) {
    for (int s : {24, 16, 8, 0}) b.push_back((v >> s) & 0xFF);
}
void put_text(Bytes& b, const char* s) {
    while (*s) b.push_back(static_cast<unsigned char>(*s++));
}

// A PCM .wav: RIFF header, a 16-byte "fmt " chunk, a "data" chunk that claims
// `claimed` bytes and holds `held` zero bytes.
Bytes wav(unsigned channels, uint32_t rate, unsigned bits, uint32_t claimed, uint32_t held) {
    Bytes b;
    put_text(b, "RIFF");
    put32(b, 36 + held);
    put_text(b, "WAVEfmt ");
    put32(b, 16);
    put16(b, 1);
    put16(b, channels);
    put32(b, rate);
    unsigned align = channels * bits / 8;
    put32(b, rate * align);
    put16(b, align);
    put16(b, bits);
    put_text(b, "data");
    put32(b, claimed);
    b.resize(b.size() + held, 0);
    return b;
}

// A BMP whose info header claims width x height at 24 bits and holds 8 bytes of pixels.
Bytes bmp(int32_t width, int32_t height) {
    Bytes b;
    put_text(b, "BM");
    put32(b, 62);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, uint32_t(width));
    put32(b, uint32_t(height));
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    for (int i = 0; i < 5; ++i) put32(b, 0);
    b.resize(b.size() + 8, 0);
    return b;
}

// A PNG signature and IHDR claiming width x height, and nothing after.
Bytes png(uint32_t width, uint32_t height) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    put_be32(b, 13);
    put_text(b, "IHDR");
    put_be32(b, width);
    put_be32(b, height);
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

// A small PNG whose next chunk, of the given type, claims 2 GB past the file's end.
Bytes png_with_endless_chunk(const char* type) {
    Bytes b = png(2, 2);
    put_be32(b, 0x7FFFFFF0u);
    put_text(b, type);
    b.insert(b.end(), 100, 'x');
    return b;
}

// A JPEG start and a baseline frame header claiming width x height.
Bytes jpeg(unsigned width, unsigned height) {
    Bytes b = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 8};
    b.insert(b.end(), {Bytes::value_type(height >> 8), Bytes::value_type(height & 0xFF), Bytes::value_type(width >> 8),
                       Bytes::value_type(width & 0xFF), 3});
    for (int c = 1; c <= 3; ++c) b.insert(b.end(), {Bytes::value_type(c), 0x11, 0});
    return b;
}

// A .cur with one entry whose BMP info header claims width x (2 x height).
Bytes cur(int32_t width, int32_t height) {
    Bytes b;
    put16(b, 0);
    put16(b, 2);
    put16(b, 1);
    b.insert(b.end(), {0, 0, 0, 0});
    put16(b, 1);  // hot spot
    put16(b, 1);
    put32(b, 48);
    put32(b, 22);
    put32(b, 40);
    put32(b, uint32_t(width));
    put32(b, uint32_t(height * 2));
    put16(b, 1);
    put16(b, 32);
    b.resize(b.size() + 24, 0);         // the rest of the info header
    b.resize(b.size() + 16 + 8, 0xFF);  // 2 x 2 pixels and the mask, when the size is 2 x 2
    return b;
}

// The old file is removed first: a copied title may share its files with the demo title.
void write_file(const std::string& path, const Bytes& b) {
    harness::replace_file(path, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

// Name, size and change time of every file under a folder.
std::map<std::string, std::pair<uintmax_t, int64_t>> snapshot(const std::string& dir) {
    std::map<std::string, std::pair<uintmax_t, int64_t>> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        out[e.path().string()] = {e.is_regular_file() ? e.file_size() : 0,
                                  int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    }
    return out;
}

// Resident memory in MB: now, and at its highest since reset_peak_memory().
double status_mb(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field))) / 1024;
    return 0;
}
void reset_peak_memory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The names of the files made in a folder while it is watched, even those
// removed at once (as SQLite's temporary files are).
class Creations {
public:
    explicit Creations(const std::string& dir) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ::inotify_add_watch(fd_, dir.c_str(), IN_CREATE);
    }
    ~Creations() { ::close(fd_); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                out.push_back(e->len ? e->name : "");
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        return out;
    }

private:
    int fd_;
};

// An environment variable set for a scope.
struct ScopedEnv {
    std::string name;
    std::optional<std::string> old;
    ScopedEnv(std::string n, const std::string& value) : name(std::move(n)) {
        if (const char* v = std::getenv(name.c_str())) old = v;
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnv() { old ? ::setenv(name.c_str(), old->c_str(), 1) : ::unsetenv(name.c_str()); }
};

}  // namespace

TEST(HostileWav, HeadersBeyondTheBoundsAreRefusedBeforeDecoding) {
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        // The file that ended the guide with std::bad_alloc as a music track.
        {"255 channels at 2147483647 Hz", wav(255, 2147483647u, 16, 64, 64)},
        {"8 channels at 2147483647 Hz", wav(8, 2147483647u, 16, 64, 64)},
        {"a rate of 1 Hz (44,100 times more once resampled)", wav(1, 1, 8, 4000, 4000)},
        {"no channel", wav(0, 22050, 16, 64, 64)},
        {"data claimed past the end of the file", wav(1, 22050, 16, 0xFFFFFFF0u, 64)},
        {"9 channels", wav(9, 22050, 8, 90, 90)},
        {"a header cut short", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't'}},
        // The decoder reads the first format, at 1.9 GHz, and overflowed an allocation.
        {"a second format after one at 1,952,539,712 Hz",
         [] {
             Bytes good = wav(1, 8000, 8, 64, 64);
             Bytes b(good.begin(), good.begin() + 12);
             put_text(b, "fmt ");
             put32(b, 16);
             put16(b, 7);
             put16(b, 1);
             put32(b, 0x74616440u);
             put32(b, 0x1F61u);
             put16(b, 1);
             put16(b, 8);
             b.insert(b.end(), good.begin() + 12, good.end());
             return b;
         }()},
    };
    for (const Case& c : cases) {
        platform::WavInfo info;
        platform::PcmBuffer pcm;
        std::string error;
        EXPECT_FALSE(platform::read_wav_bytes(c.file.data(), c.file.size(), info, &pcm, error)) << c.what;
        EXPECT_TRUE(pcm.samples.empty()) << c.what;
    }
    // Sound within the bounds still plays.
    Bytes ok = wav(1, 22050, 8, 2205, 2205);
    platform::WavInfo info;
    platform::PcmBuffer pcm;
    std::string error;
    ASSERT_TRUE(platform::read_wav_bytes(ok.data(), ok.size(), info, &pcm, error)) << error;
    EXPECT_EQ(info.frames, 2205u);
    EXPECT_EQ(pcm.frames(), 2205u);
}

TEST(HostilePictures, HeadersClaimingHugeSizesReadAsMissingFiles) {
    TempDir dir;
    struct Case {
        const char* what;
        Bytes file;
        int error;
    } cases[] = {
        // The 68-byte BMP that aborted the sanitizer build inside SDL_image.
        {"BMP 1,000,000 x 1,000,000", bmp(1000000, 1000000), platform::kLoadNotFound},
        {"BMP 16,385 x 1", bmp(16385, 1), platform::kLoadNotFound},
        {"BMP top-down 9,000 x -9,000 (81 megapixels)", bmp(9000, -9000), platform::kLoadNotFound},
        {"PNG 100,000 x 100,000", png(100000, 100000), platform::kLoadNotFound},
        // 205 KB as a real file, 1 GB once decoded: far more than a stage can show.
        {"PNG 16,384 x 4,096", png(16384, 4096), platform::kLoadNotFound},
        {"BMP 4,097 x 1,024 (over 4 megapixels)", bmp(4097, 1024), platform::kLoadNotFound},
        {"JPEG 65,535 x 65,535", jpeg(65535, 65535), platform::kLoadNotFound},
        // libpng would allocate 2 GB for the text, or checksum 2 GB of nothing.
        {"PNG with a text chunk running 2 GB past its end", png_with_endless_chunk("tEXt"), platform::kLoadBadFormat},
        {"PNG with an unknown chunk running 2 GB past its end", png_with_endless_chunk("abCd"),
         platform::kLoadBadFormat},
        // Past its end libpng would read the text chunk's header for ever.
        {"PNG ending after a text chunk, before any image data",
         [] {
             Bytes b = png(2, 2);
             put_be32(b, 3);
             put_text(b, "tEXt");
             b.insert(b.end(), {'a', 0, 'b', 0, 0, 0, 0});
             return b;
         }(),
         platform::kLoadBadFormat},
        {"BMP 2 x 1 with its pixels", bmp(2, 1), platform::kLoadOk},
        {"a GIF named .bmp", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}, platform::kLoadBadFormat},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string path = dir.file("p" + std::to_string(n++) + ".bmp");
        write_file(path, c.file);
        int error = -1;
        platform::Picture p = platform::load_picture(path, &error);
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(p != nullptr, c.error == platform::kLoadOk) << c.what;
    }
}

TEST(HostilePictures, CursorsClaimingHugeImagesAreRefused) {
    TempDir dir;
    write_file(dir.file("big.cur"), cur(1000000, 1000000));
    EXPECT_EQ(platform::load_cursor(dir.file("big.cur")), nullptr);
    write_file(dir.file("wide.cur"), cur(20000, 2));
    EXPECT_EQ(platform::load_cursor(dir.file("wide.cur")), nullptr);
    // The same file with a small image loads.
    write_file(dir.file("small.cur"), cur(2, 2));
    platform::Cursor c = platform::load_cursor(dir.file("small.cur"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->width, 2);
}

TEST(HostileDatabase, WalModeDatabaseOpensWithoutWritingBesideIt) {
    TempDir dir;
    // A name that a URI would misread unless it is escaped.
    const std::string path = dir.file("a ?b#c%41&d=1.mdb");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode=WAL; CREATE TABLE musica(ordine, codice);"
                               "INSERT INTO musica VALUES (1, 7), (2, 9);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_FALSE(fs::exists(path + "-wal"));
    auto before = snapshot(dir.path.string());
    std::ifstream in(path, std::ios::binary);
    std::string bytes_before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    {
        platform::RecordSet rs;
        rs.DatabaseName = path;
        ASSERT_TRUE(rs.Open()) << rs.error();
        ASSERT_TRUE(rs.query("select * from musica order by ordine")) << rs.error();
        rs.MoveLast();
        EXPECT_EQ(rs.RecordCount(), 2);
        EXPECT_EQ(rs.Fields("codice").int16(), 9);
        EXPECT_FALSE(fs::exists(path + "-wal"));
        EXPECT_FALSE(fs::exists(path + "-shm"));
    }
    EXPECT_EQ(snapshot(dir.path.string()), before);
    std::ifstream again(path, std::ios::binary);
    std::string bytes_after((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes_after, bytes_before);
}

TEST(HostileDatabase, EndlessViewStopsAtTheQueryBudget) {
    TempDir dir;
    const std::string path = dir.file("g.mdb");
    ASSERT_TRUE(
        make_fixture_db(path,
                        "CREATE VIEW endless AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                        "SELECT i, 'x' AS t FROM n",
                        false));
    platform::RecordSet rs;
    rs.DatabaseName = path;
    rs.max_query_steps = 5'000'000;  // the test's own budget, to stay quick
    ASSERT_TRUE(rs.Open()) << rs.error();
    EXPECT_FALSE(rs.query("select count(*) from endless"));
    EXPECT_TRUE(rs.Eof());
    // The connection is still usable afterwards.
    EXPECT_TRUE(rs.query("select 1 as one")) << rs.error();
    EXPECT_EQ(rs.Fields("one").int16(), 1);
}

// A small database whose view of a card's pictures yields huge captions: the
// card's picture query fails (as any failed query, named in the data channel)
// before SQLite or the guide holds much of them, and SQLite writes no temporary
// file: the card opens without its pictures.
TEST(HostileDatabase, AViewOfHugeCaptionsFailsInBoundedMemoryWritingNothing) {
    constexpr int kRome = 101;
#if defined(__SANITIZE_ADDRESS__)
    constexpr double kMaxGrowthMb = 300;  // the sanitizer keeps freed blocks resident a while
#else
    constexpr double kMaxGrowthMb = 150;
#endif
    const struct Case {
        const char* what;
        int rows;
        int caption_bytes;
    } cases[] = {
        {"fifteen 16 MB captions", 15, 16'000'000},
        // Each value within the bound, their sort far beyond SQLite's memory.
        {"two hundred 800 KB captions", 200, 800'000},
    };
    TempDir tmp;  // the system's temporary folder, for SQLite as for others
    const ScopedEnv sqlite_tmp("SQLITE_TMPDIR", tmp.path.string()), tmpdir("TMPDIR", tmp.path.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string title = harness::copy_of_demo_title();
        ASSERT_EQ(
            harness::run_sql(title,
                             "ALTER TABLE immagini_schede RENAME TO immagini_vere;"
                             "CREATE VIEW immagini_schede AS SELECT * FROM immagini_vere WHERE codice_scheda <> " +
                                 std::to_string(kRome) + " UNION ALL SELECT " + std::to_string(kRome) +
                                 ", 'roma1', n, hex(zeroblob(" + std::to_string(c.caption_bytes / 2) +
                                 ")), 0 FROM (WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k "
                                 "WHERE n < " +
                                 std::to_string(c.rows) + ") SELECT n FROM k)"),
            "");
        harness::Scenario s(title);
        s.start();
        s.advance(1.0);
        const Creations created(tmp.path.string());
        platform::log::set_channels("data");
        ::testing::internal::CaptureStderr();
        reset_peak_memory();
        const double before = status_mb("VmRSS:");
        ASSERT_TRUE(s.open_code(kRome, 1.0));
        const double grown = status_mb("VmHWM:") - before;
        const std::string said = ::testing::internal::GetCapturedStderr();
        platform::log::set_channels("");
        std::printf("opening the card: peak resident memory +%.0f MB\n", grown);
        Guide& g = s.g();
        EXPECT_EQ(g.screen_kind, "scheda_testoimg");
        EXPECT_EQ(g.input_ready, 1);
        EXPECT_EQ(g.picture_count, 0);
        EXPECT_NE(said.find("guida [data]: query failed: select * from immagini_schede where codice_scheda= 101"),
                  std::string::npos)
            << said.substr(0, 2000);
        EXPECT_LT(grown, kMaxGrowthMb) << "MB more at the peak";
        EXPECT_EQ(created.names(), std::vector<std::string>{}) << "files made in the temporary folder";
    }
}

TEST(HostileDatabase, UriEscapesEverythingButPlainPathCharacters) {
    EXPECT_EQ(platform::database_uri("/t/a b?c#d%e&fd=1.mdb", 7),
              "file:/t/a%20b%3Fc%23d%25e%26fd%3D1.mdb?immutable=1&fd=7");
    EXPECT_EQ(platform::database_uri("/t/\xC3\xA8.mdb", 3), "file:/t/%C3%A8.mdb?immutable=1&fd=3");
    EXPECT_EQ(platform::database_uri("data/g.mdb", 3), "file:data/g.mdb?immutable=1&fd=3");
}

TEST(HostileFiles, TextFilesOverTheirBoundReadAsMissing) {
    TempDir dir;
    const std::string big = dir.file("big.hsp");
    {
        std::ofstream f(big);
        f << "HSP 1\nrect 1 0 0 10 10\n";
    }
    std::string text;
    EXPECT_TRUE(platform::read_bounded_file(big, text));
    fs::resize_file(big, platform::kMaxTextFileBytes + 1);  // sparse: costs no disk
    EXPECT_FALSE(platform::read_bounded_file(big, text));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(platform::read_bounded_file(dir.path.string(), text)) << "a folder is no file";
}

// The hostile sound in every music track and in the logo show, then a hostile
// main-menu background: the guide starts all the same and stays usable. With
// the sounds, the main menu is built and asks for the playlist's first track,
// which is refused (silence) instead of ending the guide or taking gigabytes;
// a click on a menu item still opens its screen. With the background, the
// guide names the picture as missing and leaves a black main menu.
TEST(HostileTitle, StartsWithAHostileMusicTrackAndBackground) {
    const Bytes hostile_wav = wav(255, 2147483647u, 16, 1020, 1020);
    {
        SCOPED_TRACE("hostile music tracks and logo sound");
        std::string title = harness::copy_of_demo_title();
        int replaced = 0;
        for (const auto& e : fs::directory_iterator(title + "/media/audio"))
            if (e.path().extension() == ".wav") write_file(e.path().string(), hostile_wav), ++replaced;
        ASSERT_GT(replaced, 0);
        ASSERT_TRUE(fs::exists(title + "/media/slide/velk/velk.wav"));
        write_file(title + "/media/slide/velk/velk.wav", hostile_wav);
        // Where the main menu shows its item 100 (Citta d'arte).
        platform::RecordSet rs;
        rs.DatabaseName = title + "/data/guida.mdb";
        ASSERT_TRUE(rs.Open()) << rs.error();
        ASSERT_TRUE(rs.query("select x, y, l, a from menu where codice_menu=0 and salto=100")) << rs.error();
        ASSERT_FALSE(rs.Eof());
        const int item_x = rs.Fields("x").int16() + rs.Fields("l").int16() / 2;
        const int item_y = rs.Fields("y").int16() + rs.Fields("a").int16() / 2;

        harness::Scenario s(title);
        s.start();
        s.advance(2.0);
        Guide& g = s.g();
        EXPECT_FALSE(s.rt().loop().quit_requested());
        ASSERT_EQ(g.screen_kind, "mainmenu");
        EXPECT_EQ(g.input_ready, 1) << "the main menu is built";
        EXPECT_EQ(g.current_track, g.playlist[1]) << "the playlist started on its first track";
        EXPECT_EQ(g.main.SoundPlayer1.FileName, background_track(g));
        EXPECT_FALSE(g.main.SoundPlayer1.is_playing());
        EXPECT_EQ(g.main.SoundPlayer1.Length(), 0);
        s.click(item_x, item_y);
        s.advance(2.0);
        EXPECT_EQ(g.current_code, 100) << "on " << g.screen_kind;
        EXPECT_FALSE(s.rt().loop().quit_requested());
    }
    {
        SCOPED_TRACE("hostile main-menu background");
        std::string title = harness::copy_of_demo_title();
        write_file(title + "/media/sfondi/men_sfd.bmp", bmp(1000000, 1000000));
        harness::Scenario s(title);
        s.start();
        s.advance(2.0);
        Guide& g = s.g();
        EXPECT_FALSE(s.rt().loop().quit_requested());
        EXPECT_EQ(g.screen_kind, "mainmenu");
        EXPECT_EQ(g.input_ready, 1) << "the black stage still answers";
        ASSERT_EQ(s.desktop().messages_shown.size(), 1u);
        EXPECT_NE(s.desktop().messages_shown[0].find("men_sfd.bmp mancante"), std::string::npos)
            << s.desktop().messages_shown[0];
        EXPECT_FALSE(g.main.sfondo.Visible);
    }
}

// A title on a read-only medium: the guide starts, walks its screens and
// leaves every file as it was (the database saved in WAL mode too).
TEST(HostileTitle, RunsFromAReadOnlyFolderWithoutChangingIt) {
    // Modes are a file's own: the copy shares no file with the shared title.
    std::string title = harness::copy_of_demo_title(harness::TitleCopy::whole);
    ASSERT_EQ(harness::run_sql(title, "PRAGMA journal_mode=WAL"), "");
    ASSERT_FALSE(fs::exists(title + "/data/guida.mdb-wal"));
    for (const auto& e : fs::recursive_directory_iterator(title))
        fs::permissions(e.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    fs::permissions(title, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    auto before = snapshot(title);
    {
        harness::Scenario s(title);
        s.start();
        s.advance(2.0);
        EXPECT_EQ(s.g().screen_kind, "mainmenu");
        EXPECT_EQ(s.g().current_code, 0);
        EXPECT_TRUE(s.desktop().messages_shown.empty());
        for (int y = 60; y < 460; y += 50) {
            s.click(320, y);
            s.advance(0.5);
        }
        EXPECT_FALSE(s.rt().loop().quit_requested());
        EXPECT_EQ(snapshot(title), before);
        // Writable again, so that the copy can be removed.
        fs::permissions(title, fs::perms::owner_all, fs::perm_options::add);
        for (const auto& e : fs::recursive_directory_iterator(title))
            fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
    }
}
