// A title copied from a disc or an archive can hold symbolic links and special
// files. These tests put links that lead out of the title and FIFOs in place of
// the files the screens read, and drive those screens as a user would: the
// guide reads through no link out of the title, writes through none, never
// waits on a FIFO, and every screen stays usable.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demo_panorama.h"
#include "demo_panorama_screens.h"
#include "harness/fifo_watch.h"
#include "harness/scenario.h"
#include "make-demo-title/demo_video_screens.h"
#include "platform/panorama.h"
#include "platform/title_file.h"
#include "text/index_screen.h"

namespace fs = std::filesystem;

namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A copy of the demo title shares nothing with it once a file is replaced:
// the old name is removed first, so that a linked copy is never written into.
void replace_with_fifo(const std::string& path) {
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}
void replace_with_link(const std::string& path, const std::string& target) {
    fs::remove(path);
    fs::create_symlink(target, path);
}

bool shown(const harness::Scenario& s, const std::string& part) {
    for (const std::string& m : const_cast<harness::Scenario&>(s).desktop().messages_shown)
        if (m.find(part) != std::string::npos) return true;
    return false;
}

void click_label(harness::Scenario& s, const platform::Label& l) {
    const Guide& g = const_cast<harness::Scenario&>(s).g();
    s.click(harness::label_point(g, l));
    s.advance(3.0);
}

// FIFOs in place of the first music track, the search corpus and a text of
// the index: the main menu starts without its music, the index shows the
// text as missing, the search finds nothing, and nothing waits on a FIFO.
// Then the index's tree file too becomes a FIFO: the index opens empty and
// names it missing.
TEST(HostileTitleFifos, ScreensReadingFifosTreatThemAsMissingFilesAndNeverWait) {
    const std::string title = harness::copy_of_demo_title();
    const std::string media = title + "/media/";
    const std::vector<std::string> fifos = {media + "audio/1.wav", media + "text/vundrel.txt", media + "text/1011.atx",
                                            media + "utility/indice.tls"};
    for (size_t i = 0; i + 1 < fifos.size(); ++i) replace_with_fifo(fifos[i]);
    harness::FifoWatch watch(fifos);
    harness::Scenario s(title);
    s.start();
    s.advance(2.0);
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "mainmenu");
    EXPECT_EQ(g.input_ready, 1);
    const std::string& track = g.main.SoundPlayer1.FileName;
    EXPECT_EQ(track.substr(track.size() < 5 ? 0 : track.size() - 5), "1.wav") << track;
    EXPECT_FALSE(g.main.SoundPlayer1.is_playing()) << "the FIFO track reads as a missing one";

    click_label(s, g.main.lbl_indice);
    ASSERT_EQ(g.screen_kind, "indice");
    ASSERT_EQ(g.input_ready, 1);
    platform::TreeList& list = g.main.listaindice;
    ASSERT_GT(list.ListCount(), 0);
    // Roma's text (1011) is the FIFO: picking its row does not show it.
    int32_t branch = -1, roma = -1;
    for (int32_t r = 0; r < list.ListCount(); ++r) {
        if (g.index_text_codes[r] == 1000) branch = r;
        if (g.index_text_codes[r] == 1011) roma = r;
    }
    ASSERT_GE(branch, 0);
    ASSERT_GE(roma, 0);
    const int list_x = (list.Left - g.stage_left) / 15;
    auto row_y = [&](int32_t r) {
        int16_t rect[4];
        EXPECT_TRUE(list.ItemRect(r, 4, rect));
        return (list.Top - g.stage_top) / 15 + (rect[1] + rect[3]) / 2;
    };
    s.click(list_x + 2 + 16 * list.ListLevel(branch) + 3, row_y(branch));  // its plus box
    s.advance(0.5);
    ASSERT_TRUE(list.IsShown(roma));
    int16_t rect[4];
    list.ItemRect(roma, 16, rect);
    s.click(list_x + rect[0] + 4, row_y(roma));
    s.advance(0.5);
    EXPECT_EQ(g.index_text_code, 1011);
    EXPECT_EQ(g.screen_kind, "indice");
    EXPECT_NE(g.main.testo[0].Text().rfind("Roma", 0), 0u) << "a FIFO text reads as a missing one";

    // A search on the FIFO corpus: nothing found, and the box closes.
    g.main.Text1.SetFocus();
    g.main.Text1.set_Text("");
    s.rt().text_input("tempio");
    int16_t kind_seen = 0;
    s.rt().loop().schedule_in(0.2, [&] {
        if (!g.notfound.is_shown()) return;
        kind_seen = g.message_box_kind;
        s.rt().click(g.notfound.Left / 15.0 + 215, g.notfound.Top / 15.0 + 90);
    });
    s.rt().key_down(13);
    s.advance(0.5);
    EXPECT_EQ(watch.waited_on(), std::vector<std::string>{}) << "readers waited on these FIFOs";
    EXPECT_EQ(kind_seen, 2) << "nothing found";
    EXPECT_FALSE(g.notfound.is_shown());
    EXPECT_EQ(g.input_ready, 1);

    // Out, the tree file becomes a FIFO, and in again.
    click_label(s, g.main.lbl_mainmenu);
    ASSERT_NE(g.screen_kind, "indice");
    replace_with_fifo(fifos.back());
    click_label(s, g.main.lbl_indice);
    ASSERT_EQ(g.screen_kind, "indice");
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_TRUE(shown(s, "indice.tls mancante"));
    EXPECT_FALSE(s.rt().loop().quit_requested());
    EXPECT_EQ(watch.waited_on(), std::vector<std::string>{}) << "readers waited on these FIFOs";
}

// The media-check cursor is a FIFO: the guide asks for its disc and ends, at once.
TEST(HostileTitleFifos, AFifoInPlaceOfTheMediaCheckFileIsAMissingDisc) {
    const std::string title = harness::copy_of_demo_title();
    const std::string cursor = title + "/media/utility/indica.cur";
    replace_with_fifo(cursor);
    harness::FifoWatch watch({cursor});
    harness::Scenario s(title);
    s.start();
    s.advance(1.0);
    EXPECT_EQ(watch.waited_on(), std::vector<std::string>{}) << "the start waited on the FIFO";
    EXPECT_TRUE(s.rt().loop().quit_requested());
    ASSERT_FALSE(s.desktop().messages_shown.empty());
    EXPECT_EQ(s.desktop().messages_shown[0], s.g().media_missing_message);
}

// The database is a FIFO: the start goes on at once without it, and says so.
TEST(HostileTitleFifos, AFifoInPlaceOfTheDatabaseIsAMissingDatabase) {
    const std::string title = harness::copy_of_demo_title();
    const std::string database = title + "/data/guida.mdb";
    replace_with_fifo(database);
    harness::FifoWatch watch({database});
    ::testing::internal::CaptureStderr();
    harness::Scenario s(title);
    s.start();
    s.advance(1.0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(watch.waited_on(), std::vector<std::string>{}) << "the start waited on the FIFO";
    EXPECT_NE(said.find("the database data\\guida.mdb cannot be opened (database file not found"), std::string::npos)
        << said;
    EXPECT_FALSE(s.g().Data1.is_open());
    EXPECT_FALSE(s.rt().loop().quit_requested());
}

// Links that lead out of the title: the index's temporary state file is a link
// to a file beside the title, and a panorama's picture is a link to a copy of
// it outside. The file beside the title keeps its bytes, the state is written
// inside the data folder, and the panorama reads as missing.
TEST(HostileTitleLinks, NoFileOutsideTheTitleIsReadOrWrittenThroughALink) {
    const std::string title = harness::copy_of_demo_title();
    const harness::FolderBeside beside(title);
    const std::string& outside = beside.path;
    const std::string precious = outside + "/precious";
    std::ofstream(precious, std::ios::binary) << "precious";
    replace_with_link(title + "/data/index.bin.tmp", precious);
    const std::string picture = title + "/media/video/" + demo::kPanoramaPiazza + ".jpg";
    fs::copy_file(picture, outside + "/piazza.jpg");
    replace_with_link(picture, outside + "/piazza.jpg");

    harness::Scenario s(title);
    s.start();
    s.advance(2.0);
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "mainmenu");
    click_label(s, g.main.lbl_indice);
    ASSERT_EQ(g.screen_kind, "indice");
    click_label(s, g.main.lbl_mainmenu);  // the close writes the index state
    ASSERT_NE(g.screen_kind, "indice");
    EXPECT_EQ(read_all(precious), "precious");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(title + "/data/index.bin")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(title + "/data/index.bin.tmp")));
    EXPECT_EQ(read_all(title + "/data/index.bin").substr(0, 3), "0\r\n");

    ASSERT_TRUE(s.open_code(demo::kPiazzaCode));
    EXPECT_EQ(g.screen_kind, "panorama");
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_LT(g.panorama_handle, 0) << "the picture outside the title was read";
    EXPECT_TRUE(shown(s, "piazza.pan mancante"));
}

// The interactive video menu without its clip says so and leaves the
// command labels answering: the index opens from the bar.
TEST(HostileTitleVideo, TheInteractiveVideoMenuWithoutItsClipStaysUsable) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "a damaged clip" : "a missing clip");
        const std::string title = harness::copy_of_demo_title();
        const std::string clip = title + "/media/video/nilo.mpg";
        fs::remove(clip);
        if (damaged) std::ofstream(clip, std::ios::binary) << std::string(4096, '\x47');
        harness::Scenario s(title);
        s.start();
        s.advance(2.0);
        Guide& g = s.g();
        ASSERT_TRUE(s.open_code(demo::kNiloChapterCodes[1], 8.0));
        ASSERT_EQ(g.screen_kind, "scheda_videomenu");
        EXPECT_EQ(g.input_ready, 1);
        EXPECT_TRUE(shown(s, "nilo.mpg mancante"));
        EXPECT_FALSE(g.main.video.Visible) << "nothing covers the stage";
        click_label(s, g.main.lbl_indice);
        EXPECT_EQ(g.screen_kind, "indice");
    }
}

// Answers the modal box once it is up: records whether its picture shows the
// text and buttons, presses `key`, and (should the key leave it up) closes it
// with a click on its stay button so that the test goes on.
struct BoxAnswer {
    bool seen = false, drawn = false, closed_by_key = false;
};
void answer_box_with_key(harness::Scenario& s, int key, BoxAnswer& a) {
    Guide& g = s.g();
    s.rt().loop().schedule_in(0.2, [&s, &g, &a, key] {
        if (!g.notfound.is_shown()) return;
        a.seen = true;
        if (const platform::Picture& pic = g.notfound.Picture) {
            cairo_surface_flush(pic->surface);
            const unsigned char* data = cairo_image_surface_get_data(pic->surface);
            const int stride = cairo_image_surface_get_stride(pic->surface);
            auto dark = [&](int x, int y) {
                const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                return ((p >> 8) & 0xFF) < 128;
            };
            int text = 0, captions = 0;
            for (int y = 5; y < 75; ++y)
                for (int x = 5; x < pic->width - 5; ++x) text += dark(x, y);
            for (int y = 83; y < 98; ++y)
                for (int x = 108; x < 173; ++x) captions += dark(x, y);
            a.drawn = pic->width == 432 && pic->height == 119 && text > 50 && captions > 10;
        }
        s.rt().key_down(key);
        a.closed_by_key = !g.notfound.is_shown();
        if (!a.closed_by_key) s.rt().click(g.notfound.Left / 15.0 + 287, g.notfound.Top / 15.0 + 90);
    });
}

// Without the picture of the exit question the guide draws the box: its text
// and its two buttons; Escape stays, Return leaves.
TEST(HostileTitleBoxes, TheExitQuestionWithoutItsPictureIsDrawnAndAnswersEscapeAndReturn) {
    const std::string title = harness::copy_of_demo_title();
    fs::remove(title + "/media/utility/exit.bmp");
    harness::Scenario s(title);
    s.start();
    s.advance(2.0);
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "mainmenu");
    BoxAnswer stay;
    answer_box_with_key(s, 27, stay);
    click_label(s, g.main.lbl_uscita);
    EXPECT_TRUE(stay.seen);
    EXPECT_TRUE(stay.drawn) << "a bare white box";
    EXPECT_TRUE(stay.closed_by_key) << "Escape left the box up";
    EXPECT_EQ(g.screen_kind, "mainmenu");
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_FALSE(g.main.timer_exit.Enabled());

    BoxAnswer leave;
    answer_box_with_key(s, 13, leave);
    click_label(s, g.main.lbl_uscita);
    EXPECT_TRUE(leave.closed_by_key) << "Return left the box up";
    EXPECT_EQ(g.current_code, -1) << "the closing show follows";
}

}  // namespace
