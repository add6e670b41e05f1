#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/counting_video_decoder.h"
#include "harness/scenario.h"

namespace fs = std::filesystem;

TEST(StartupScenario, ReachesTheMainMenuWithItsBackgroundMusicAndHotSpots) {
    harness::Scenario s;
    s.start();
    s.advance(2.0);
    Guide& g = s.g();
    EXPECT_FALSE(s.rt().loop().quit_requested());
    EXPECT_EQ(g.screen_kind, "mainmenu");
    EXPECT_EQ(g.current_code, 0);
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_EQ(g.title_number, 20);
    // The background was painted onto the window and the control emptied.
    EXPECT_FALSE(g.main.sfondo.Visible);
    EXPECT_NE(g.background_path.find("men_sfd.bmp"), std::string::npos);
    // The first track of the playlist plays.
    EXPECT_EQ(g.current_track, g.playlist[1]);
    EXPECT_EQ(g.playlist_position, 1);
    EXPECT_TRUE(g.main.SoundPlayer1.FileName.find("audio") != std::string::npos);
    // The main menu's items are in Data1, its own spots in the table.
    EXPECT_FALSE(g.Data1.Eof());
    EXPECT_GE(g.hot_spot_count, 1);
    EXPECT_EQ(g.main.fx_roll1.DrawMode, 0);
    EXPECT_GT(g.main.fx_roll1.PictureWidth(), 0);
    EXPECT_TRUE(s.desktop().messages_shown.empty());
    s.screenshot("startup-mainmenu");
}

TEST(StartupScenario, StageIsCentredOnTheScreen) {
    struct Case {
        int w, h, left, top;
    } cases[] = {{1024, 768, 2880, 2160}, {640, 480, 0, 0}, {600, 400, -300, -600}};
    for (const Case& c : cases) {
        auto opts = harness::Scenario::headless();
        opts.screen_width = c.w, opts.screen_height = c.h;
        harness::Scenario s(harness::demo_title_dir(), opts);
        s.start();
        EXPECT_EQ(s.g().stage_left, c.left) << c.w << "x" << c.h;
        EXPECT_EQ(s.g().stage_top, c.top) << c.w << "x" << c.h;
    }
}

TEST(StartupScenario, DisplayOf256ColoursIsRefusedWithTheTwoMessages) {
    struct Case {
        int bits, planes;
        bool refused;
    } cases[] = {{8, 1, true}, {4, 2, true}, {4, 1, false}, {16, 1, false}, {24, 1, false}, {32, 1, false}};
    for (const Case& c : cases) {
        auto opts = harness::Scenario::headless();
        opts.bits_per_pixel = c.bits, opts.planes = c.planes;
        harness::Scenario s(harness::demo_title_dir(), opts);
        s.start();
        Guide& g = s.g();
        if (c.refused) {
            ASSERT_EQ(s.desktop().messages_shown.size(), 1u);
            EXPECT_EQ(s.desktop().messages_shown[0], g.colour_warning_line1 + "\n" + g.colour_warning_line2);
            EXPECT_FALSE(g.colour_warning_line1.empty());
            EXPECT_TRUE(s.rt().loop().quit_requested());
            EXPECT_EQ(g.screen_kind, "");
        } else {
            EXPECT_TRUE(s.desktop().messages_shown.empty()) << c.bits;
            EXPECT_EQ(g.screen_kind, "mainmenu") << c.bits;
        }
    }
}

TEST(StartupScenario, MissingMediaShowOneMessageThenEndOrGoOn) {
    // Missing at both attempts: one message, then the end.
    {
        std::string dir = harness::copy_of_demo_title();
        fs::remove(dir + "/media/utility/indica.cur");
        harness::Scenario s(dir);
        s.start();
        ASSERT_EQ(s.desktop().messages_shown.size(), 1u);
        EXPECT_EQ(s.desktop().messages_shown[0], s.g().media_missing_message);
        EXPECT_TRUE(s.rt().loop().quit_requested());
        EXPECT_EQ(s.g().screen_kind, "");
    }
    // The disc inserted while the message is shown: start-up goes on.
    {
        std::string dir = harness::copy_of_demo_title();
        fs::rename(dir + "/media/utility/indica.cur", dir + "/indica.cur.away");
        harness::Scenario s(dir);
        s.desktop().message_box_hook = [&](const std::string&, const std::string&) {
            fs::rename(dir + "/indica.cur.away", dir + "/media/utility/indica.cur");
        };
        s.start();
        s.advance(2.0);
        EXPECT_EQ(s.desktop().messages_shown.size(), 1u);
        EXPECT_FALSE(s.rt().loop().quit_requested());
        EXPECT_EQ(s.g().screen_kind, "mainmenu");
    }
}

// The main window is on show, black and empty, before the media check and the
// loaders: the events it lets run once find it shown and the tables not read
// yet, and the media message stands over it.
TEST(StartupScenario, TheWindowIsOnShowBeforeTheMediaCheckAndTheLoaders) {
    std::string dir = harness::copy_of_demo_title();
    fs::rename(dir + "/media/utility/indica.cur", dir + "/indica.cur.away");
    harness::Scenario s(dir);
    Guide& g = s.g();
    auto on_show = [&] {
        const auto& forms = s.rt().forms();
        return g.main.is_shown() && std::find(forms.begin(), forms.end(), &g.main) != forms.end();
    };
    auto tables_empty = [&] {
        return g.index_entry_last == -1 && std::all_of(g.screen_table.begin(), g.screen_table.end(),
                                                       [](const ScreenRow& r) { return r.tipo.empty(); });
    };
    int passes = 0, messages = 0;
    s.rt().loop().post([&] {
        ++passes;
        EXPECT_TRUE(on_show()) << "the first pass of the loop";
        EXPECT_TRUE(s.desktop().messages_shown.empty());
        EXPECT_TRUE(tables_empty());
    });
    s.desktop().message_box_hook = [&](const std::string&, const std::string&) {
        ++messages;
        EXPECT_TRUE(on_show()) << "under the media message";
        EXPECT_TRUE(tables_empty());
        fs::rename(dir + "/indica.cur.away", dir + "/media/utility/indica.cur");
    };
    s.start();
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(messages, 1);
    EXPECT_FALSE(tables_empty());
    EXPECT_EQ(g.screen_kind, "mainmenu");
}

// A title in a folder deeper than the system opens paths (4,096 bytes and
// more) would read every file as missing and show a blank box: the start names
// the cause instead, and ends.
TEST(StartupScenario, ATitleWhosePathIsTooLongSaysSoAndEnds) {
    const std::string copy = harness::copy_of_demo_title();
    const fs::path base = copy + "-deep";
    // The title's real path is over 4,400 bytes; the way in goes through two
    // links, each of them short enough to be followed.
    const std::string segment(200, 'd');
    fs::path half;
    for (int i = 0; i < 11; ++i) half /= segment;
    fs::create_directories(base / half);
    fs::create_directory_symlink(half, base / "a");
    fs::create_directories(base / "a" / half);
    fs::create_directory_symlink(fs::path("a") / half, base / "b");
    const fs::path title = base / "b" / "title";
    fs::rename(copy, title);
    std::string said;
    {
        harness::Scenario s(title.string());
        ::testing::internal::CaptureStderr();
        s.start();
        said = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(s.desktop().messages_shown.size(), 1u);
        EXPECT_NE(s.desktop().messages_shown[0].find("Il percorso della guida è troppo lungo ("), std::string::npos)
            << s.desktop().messages_shown[0];
        EXPECT_TRUE(s.rt().loop().quit_requested());
        EXPECT_EQ(s.g().screen_kind, "");
    }
    EXPECT_NE(said.find("guida: the path of miravo.ini is too long ("), std::string::npos) << said;
    // Back where the copies are removed; the deep folders by their short way first.
    fs::rename(title, copy);
    fs::remove_all(base / "a" / segment);
    fs::remove_all(base);
}

TEST(StartupScenario, WithoutAnIniFileStartUpGoesOnQuietly) {
    std::string dir = harness::copy_of_demo_title();
    fs::remove(dir + "/miravo.ini");
    // Without the INI the media root is empty: the media check looks in ./utility.
    fs::create_directories(dir + "/utility");
    fs::copy_file(dir + "/media/utility/indica.cur", dir + "/utility/indica.cur");
    harness::Scenario s(dir);
    s.start();
    s.advance(1.0);
    EXPECT_FALSE(s.rt().loop().quit_requested());
    EXPECT_EQ(s.g().title_text, "");
    EXPECT_EQ(s.g().screen_table[0].codice, 0);
    EXPECT_EQ(s.g().screen_table[0].tipo, "");
}

// The INI is read three times at start-up, from the start folder, which is none
// of the folders it names. An INI that is a link to a file beside the title, and
// one that names media and data folders elsewhere, start the guide to its main
// menu with no message, every read giving the same settings.
TEST(StartupScenario, AnIniLinkedFromOutsideOrNamingFoldersElsewhereStartsTheGuide) {
    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "a linked INI" : "folders elsewhere");
        const std::string dir = harness::copy_of_demo_title();
        const harness::FolderBeside beside(dir);
        const std::string& outside = beside.path;
        std::string media = "media\\";
        if (linked) {
            fs::rename(dir + "/miravo.ini", outside + "/miravo.ini");
            fs::create_symlink(outside + "/miravo.ini", dir + "/miravo.ini");
        } else {
            fs::rename(dir + "/media", outside + "/media");
            fs::rename(dir + "/data", outside + "/data");
            media = outside + "/media/";
            harness::set_ini(dir, "pictures", media);
            harness::set_ini(dir, "data", outside + "/data/");
        }
        harness::Scenario s(dir);
        s.start();
        s.advance(1.0);
        EXPECT_TRUE(s.desktop().messages_shown.empty());
        EXPECT_FALSE(s.rt().loop().quit_requested());
        EXPECT_EQ(s.g().screen_kind, "mainmenu");
        EXPECT_EQ(s.g().media_root, media);
        EXPECT_EQ(s.g().title_text, "Guida d'Italia");
    }
}

// The publisher's clip, first of the opening chain, is opened during the
// start-up's pause and played from there without a second open; when the
// chain begins with the logo show, no clip is opened ahead.
TEST(StartupScenario, ThePublishersClipIsOpenedDuringThePause) {
    for (const char* quib : {"1", "0"}) {
        SCOPED_TRACE(std::string("quib ") + quib);
        std::string dir = harness::copy_of_demo_title();
        harness::set_ini(dir, "quib", quib);
        harness::CountingVideoDecoder decoder;
        harness::Scenario s(dir);
        int opened_in_pause = 0;
        decoder.on_open = [&](const std::string&) { opened_in_pause += s.g().bars_intro_active; };
        s.start_with_opening_shows();
        Guide& g = s.g();
        if (quib[0] == '1') {
            EXPECT_EQ(g.screen_kind, "quibavi");
            EXPECT_EQ(opened_in_pause, 1);
            EXPECT_EQ(decoder.opened["quib.avi"], 1);
            EXPECT_TRUE(g.main.video.is_playing());
            s.advance(0.2);
            EXPECT_EQ(g.main.video.frame_shown(), 5);
        } else {
            EXPECT_EQ(g.screen_kind, "slide_velk");
            EXPECT_TRUE(decoder.opened.empty());
        }
    }
}

TEST(StartupScenario, ExitTimerTicksOnceAndStartsTheClosingShow) {
    harness::Scenario s;
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    g.main.timer_exit.set_Interval(1000);
    g.main.timer_exit.set_Enabled(true);
    s.advance(0.9);
    EXPECT_FALSE(s.rt().loop().quit_requested());
    s.advance(0.2);
    EXPECT_EQ(g.current_code, -1);
    EXPECT_FALSE(g.main.timer_exit.Enabled());
    EXPECT_EQ(g.screen_kind, "slide_noaudio");
    EXPECT_FALSE(s.rt().loop().quit_requested());
}

TEST(StartupScenario, AKeyNeverLeavesTextPaneZeroScrolledAwayFromItsBar) {
    harness::Scenario s;
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    platform::RichText& pane = g.main.testo[0];
    pane.Width = 300 * 15;
    pane.Height = 100 * 15;
    std::string long_text;
    for (int i = 0; i < 200; ++i) long_text += "Riga di testo numero " + std::to_string(i) + "\n";
    pane.set_Text(long_text);
    pane.Visible = true;
    g.text_scroll[0] = 450;
    pane.set_ScrollTop(450);

    s.rt().key_down(40);
    EXPECT_EQ(pane.PaneMode, 2);
    pane.set_ScrollTop(3000);  // what the key did inside the pane
    s.rt().key_up(40);
    EXPECT_EQ(pane.ScrollTop(), 450);
    EXPECT_EQ(pane.PaneMode, -1);

    // While a screen is being built the key-down changes nothing, the key-up still idles the pane.
    g.input_ready = 0;
    pane.PaneMode = 7;
    s.rt().key_down(40);
    EXPECT_EQ(pane.PaneMode, 7);
    s.rt().key_up(40);
    EXPECT_EQ(pane.PaneMode, -1);
}

// The program started in a title's folder where no display can be reached
// (a display that is not there, or none named): one line on stderr says so,
// and it ends with status 1 rather than running on with no window.
TEST(StartupScenario, WithoutAReachableDisplayTheProgramSaysSoAndEnds) {
    const std::string title = harness::copy_of_demo_title();
    struct Case {
        const char* what;
        const char* display;  // null: DISPLAY unset
        const char* said;
    } cases[] = {
        {"a display that is not there", ":987", "guida: cannot reach the display (DISPLAY=:987)\n"},
        {"no display named", nullptr, "guida: no display to show the guide on: DISPLAY is not set\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string err = title + "-stderr.txt";
        // Nothing of the test's own: no video driver named, a folder of its own for the desktop's sockets.
        const std::string run_dir = title + "-run";
        fs::create_directories(run_dir);
        fs::permissions(run_dir, fs::perms::owner_all);
        std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "HOME=" + title, "XDG_RUNTIME_DIR=" + run_dir,
                                        "ASAN_OPTIONS=detect_leaks=0"};
        if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
        if (c.display) env.push_back(std::string("DISPLAY=") + c.display);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&files, title.c_str());
        std::string program = GUIDA_PROGRAM;
        char* argv[] = {program.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), &files, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&files);
        // It ends at once; a program that runs on is ended after a wait that a busy machine cannot outlast.
        int status = 0;
        pid_t done = 0;
        for (int i = 0; i < 3000 && (done = waitpid(pid, &status, WNOHANG)) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "still running after 30 s";
        }
        std::ifstream in(err);
        const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
        EXPECT_EQ(said, c.said);
        fs::remove(err);
        fs::remove_all(run_dir);
    }
}
