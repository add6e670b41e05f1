#include "platform/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "harness/command_output.h"
#include "platform/clipboard.h"
#include "platform/image_box.h"
#include "unit/controls_fixture.h"

namespace fs = std::filesystem;

namespace {

// One character is 100 twips wide: the lines below are easy to count.
double fixed_width(std::string_view s) {
    double n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n * 100;
}

// The first page of a PDF rendered by poppler at 72 dots to the inch.
struct Rgb {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0xDEADBEEF;
        const unsigned char* p = &px[(size_t(y) * w + x) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};
Rgb pdf_page_pixels(const std::string& pdf, const fs::path& stem) {
    Rgb out;
    const std::string cmd = "pdftoppm -r 72 -f 1 -l 1 -singlefile '" + pdf + "' '" + stem.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen((stem.string() + ".ppm").c_str(), "rb"), std::fclose);
    if (!f) return out;
    int maxval = 0;
    if (std::fscanf(f.get(), "P6 %d %d %d", &out.w, &out.h, &maxval) != 3 || maxval != 255) return Rgb{};
    std::fgetc(f.get());
    out.px.resize(size_t(out.w) * out.h * 3);
    if (std::fread(out.px.data(), 1, out.px.size(), f.get()) != out.px.size()) return Rgb{};
    return out;
}

}  // namespace

TEST(WrapPrintLine, TakesLinesFromTheFront) {
    // Page 1500 twips, margin 500: a line holds 10 characters.
    struct Case {
        const char* what;
        std::string text;
        std::string line;
        std::string rest;
    } cases[] = {
        {"fits: the whole text", "short text", "short text", ""},
        {"cut at the last blank", "the quick brown fox", "the quick", "brown fox"},
        {"a blank at the stop is the cut", "abcdefghij klm", "abcdefghij", "klm"},
        {"line feed ends the line", "ab\ncd", "ab", "cd"},
        {"leading line feed: empty line", "\nabc", "", "abc"},
        {"word wider than the line", "abcdefghijklmnop", "abcdefghijk", "lmnop"},
        {"trailing blanks and CR go", "ab   \r\ncd", "ab", "cd"},
        {"non-ASCII counts characters", "àèìòùàèìòùà b", "àèìòùàèìòùà", " b"},
        {"only blanks", "    ", "", ""},
    };
    for (const Case& c : cases) {
        size_t at = 0;
        EXPECT_EQ(platform::wrap_print_line(c.text, at, 500, 1500, fixed_width), c.line) << c.what;
        EXPECT_EQ(c.text.substr(at), c.rest) << c.what;
    }
    // The usual printed text: two empty lines, the title, then the text.
    const std::string text = "\n\nRoma\nLa città eterna";
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) lines.push_back(platform::wrap_print_line(text, at, 500, 1500, fixed_width));
    EXPECT_EQ(lines, (std::vector<std::string>{"", "", "Roma", "La città", "eterna"}));
}

TEST(WrapPrintLine, OneLayoutPerParagraphCutsAsMeasuringEachPrefix) {
    // The same lines as measuring every prefix on its own, from far fewer layouts.
    std::string body;
    for (int i = 0; i < 40; ++i) body += "Parola" + std::to_string(i) + " della città di prova, ";
    const std::string text = "\n\nRoma\n" + body + "\nUltima riga " + std::string(300, 'x');
    platform::Printer p;
    p.set_output_file((fs::temp_directory_path() / "guida-wrap-unused.pdf").string());
    p.FontSize = 12;
    std::vector<std::string> by_paragraph, by_prefix;
    for (size_t at = 0; at < text.size();) by_paragraph.push_back(platform::wrap_print_line(text, at, 1500, p));
    const long layouts = p.measure_layouts();
    for (size_t at = 0; at < text.size();)
        by_prefix.push_back(platform::wrap_print_line(text, at, 1500, p.ScaleWidth(),
                                                      [&](std::string_view s) { return p.TextWidth(s); }));
    EXPECT_EQ(by_paragraph, by_prefix);
    EXPECT_GT(by_paragraph.size(), 10u);
    EXPECT_LE(layouts, 8) << "one layout per paragraph";
    p.KillDoc();
}

// A paragraph of any length is measured a window at a time: no layout holds
// more than a few thousand bytes of it, and the lines are those that measuring
// each prefix on its own gives.
TEST(WrapPrintLine, ALongParagraphIsMeasuredAWindowAtATime) {
    std::string text;
    for (int i = 0; text.size() < 20000; ++i) text += "Parola" + std::to_string(i) + " della citt\xC3\xA0, ";
    text += std::string(900, 'x') + " fine.";
    platform::Printer p;
    p.set_output_file((fs::temp_directory_path() / "guida-wrap-unused.pdf").string());
    p.FontSize = 12;
    std::vector<std::string> by_window, by_prefix;
    for (size_t at = 0; at < text.size();) by_window.push_back(platform::wrap_print_line(text, at, 1500, p));
    EXPECT_LE(p.largest_measure(), 8192u);
    for (size_t at = 0; at < text.size();)
        by_prefix.push_back(platform::wrap_print_line(text, at, 1500, p.ScaleWidth(),
                                                      [&](std::string_view s) { return p.TextWidth(s); }));
    EXPECT_EQ(by_window, by_prefix);
    EXPECT_GT(by_window.size(), 150u);
    p.KillDoc();
}

TEST(Printer, PrintsTitleCopyrightAndTextToAPdfFile) {
    auto dir = controls_test::scratch_dir("print");
    const std::string pdf = (dir / "page.pdf").string();
    platform::Printer p;
    p.set_output_file(pdf);
    EXPECT_TRUE(p.set_FontName("Arial"));
    EXPECT_FALSE(p.set_FontName("No Such Font Family 123"));
    p.FontSize = 24;
    p.CurrentY = 100;
    p.CurrentX = p.ScaleWidth() / 2 - p.TextWidth("Guida di prova") / 2;
    p.Print("Guida di prova");
    p.FontSize = 10;
    p.CurrentX = p.ScaleWidth() / 2 - p.TextWidth("\xC2\xA9 2024 Editore") / 2;
    p.Print("\xC2\xA9 2024 Editore\n\r");
    p.FontSize = 12;
    std::string body;
    for (int i = 0; i < 300; ++i) body += "Riga del testo numero " + std::to_string(i) + " con parole. ";
    body = "\n\nRoma\n" + body;
    for (size_t at = 0; at < body.size();) {
        std::string line = platform::wrap_print_line(body, at, 1500, p);
        p.CurrentX = 500;
        p.Print(line);
    }
    std::string error;
    ASSERT_TRUE(p.EndDoc(error)) << error;
    EXPECT_GE(p.page_count(), 2);  // the text goes on over a further page
    const std::string text = harness::pdf_text(pdf);
    EXPECT_NE(text.find("Guida di prova"), std::string::npos) << text;
    EXPECT_NE(text.find("2024 Editore"), std::string::npos);
    EXPECT_NE(text.find("Roma"), std::string::npos);
    EXPECT_NE(text.find("numero 0 con"), std::string::npos);
    EXPECT_NE(text.find("299 con parole."), std::string::npos)
        << text.substr(text.size() > 400 ? text.size() - 400 : 0);
    EXPECT_LT(text.find("Guida di prova"), text.find("2024 Editore"));
    EXPECT_LT(text.find("2024 Editore"), text.find("Roma"));
    fs::remove_all(dir);
}

// A document of many pages is written while the caller's loop turns; the
// file takes the name asked for only once it is whole, and a job dropped
// leaves no file behind. The file under its unfinished name is a pipe that the
// test empties itself: while the pages are made, and from EndDoc on only in the
// loop's turns, through a pipe smaller than what is left to write. The writer
// cannot end before a turn has emptied the pipe, so a turn comes while the
// document is written however busy the machine is, with no race to win.
TEST(Printer, ALongDocumentIsWrittenWhileTheLoopTurnsAndNamedOnceWhole) {
    auto dir = controls_test::scratch_dir("print-long");
    const std::string pdf = (dir / "long.pdf").string(), part = pdf + ".part";
    ASSERT_EQ(::mkfifo(part.c_str(), 0600), 0);
    const int pipe = ::open(part.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(pipe, 0);
    std::mutex reading;
    std::string written;
    // What the pipe holds now; true once the writer has closed it and it is empty.
    auto drain = [&] {
        std::lock_guard<std::mutex> lock(reading);
        std::array<char, 65536> buf;
        ssize_t n;
        while ((n = ::read(pipe, buf.data(), buf.size())) > 0) written.append(buf.data(), size_t(n));
        return n == 0;
    };
    platform::Printer p;
    p.set_output_file(pdf);
    for (int i = 0; i < 8000; ++i) {
        p.Print("Riga " + std::to_string(i) + " del testo lungo, con parole e numeri.");
        drain();
    }
    const int pages = p.page_count();
    ASSERT_GT(pages, 100);
    drain();
    ASSERT_GT(::fcntl(pipe, F_SETPIPE_SZ, 4096), 0);
    const size_t capacity = size_t(::fcntl(pipe, F_GETPIPE_SZ));
    const size_t before_end = written.size();
    // An EndDoc that wrote the file before its first turn would wait for ever on the full pipe:
    // a minute with no turn, and the pipe is emptied from here so that the test ends and fails.
    std::mutex m;
    std::condition_variable cv;
    bool turned = false, ended = false, emptied_without_turn = false;
    std::thread guard([&] {
        std::unique_lock<std::mutex> lock(m);
        if (cv.wait_for(lock, std::chrono::seconds(60), [&] { return turned || ended; })) return;
        emptied_without_turn = true;
        lock.unlock();
        while (!drain()) ::poll(nullptr, 0, 10);
    });
    int turns = 0;
    bool named_in_a_turn = false;
    std::string error;
    const bool ok = p.EndDoc(error, [&] {
        if (++turns == 1) {
            std::lock_guard<std::mutex> lock(m);
            turned = true;
            cv.notify_all();
        }
        named_in_a_turn = named_in_a_turn || fs::exists(pdf);
        drain();
    });
    {
        std::lock_guard<std::mutex> lock(m);
        ended = true;
        cv.notify_all();
    }
    guard.join();
    while (!drain()) ::poll(nullptr, 0, 10);
    ::close(pipe);
    ASSERT_TRUE(ok) << error;
    ASSERT_GT(written.size() - before_end, capacity) << "the document's end fits in the pipe: its writer was not held";
    EXPECT_FALSE(emptied_without_turn) << "no turn of the loop while the file was written";
    EXPECT_GE(turns, 1);
    EXPECT_FALSE(named_in_a_turn) << "the file had its name before it was whole";
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_FALSE(fs::exists(part));
    ASSERT_GE(written.size(), 8u);
    EXPECT_NE(written.find("%%EOF", written.size() - 8), std::string::npos) << "the document is whole";
    const std::string copy = (dir / "read.pdf").string();
    std::ofstream(copy, std::ios::binary) << written;
    const std::string text = harness::pdf_text(copy);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), pages);
    EXPECT_NE(text.find("Riga 2999 del testo"), std::string::npos) << text.substr(text.size() - 200);

    const std::string dropped = (dir / "dropped.pdf").string();
    platform::Printer q;
    q.set_output_file(dropped);
    q.Print("x");
    q.KillDoc();
    EXPECT_FALSE(fs::exists(dropped));
    EXPECT_FALSE(fs::exists(dropped + ".part")) << "nothing of a dropped job stays";
    fs::remove_all(dir);
}

TEST(Printer, PrintsAPictureAndReportsAFileThatCannotBeWritten) {
    auto dir = controls_test::scratch_dir("print-picture");
    platform::ImageBox imgfull("imgfull");
    imgfull.set_Picture(
        platform::picture_from_surface(controls_test::quadrants(64, 48, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF)));
    platform::Printer p;
    p.set_output_file((dir / "picture.pdf").string());
    EXPECT_FALSE(imgfull.set_PrintHdc(p.hDC()));  // no print rectangle yet
    // One inch in and half an inch down the printable area, an inch wide and
    // three quarters of an inch tall.
    imgfull.PrintLeft = 1440;
    imgfull.PrintTop = 720;
    imgfull.PrintWidth = 1440;
    imgfull.PrintHeight = 1080;
    p.Print("");
    EXPECT_TRUE(imgfull.set_PrintHdc(p.hDC()));
    std::string error;
    EXPECT_TRUE(p.EndDoc(error)) << error;
    // The page read back at 72 dots to the inch: the printable area starts a
    // quarter inch (18 dots) in, so the picture fills x 90..162, y 54..108.
    const Rgb page = pdf_page_pixels((dir / "picture.pdf").string(), dir / "page");
    ASSERT_EQ(page.w, 595);
    struct Spot {
        const char* what;
        int x, y;
        uint32_t rgb;
    } spots[] = {
        {"top-left quarter", 108, 67, 0xFF0000},     {"top-right quarter", 144, 67, 0x00FF00},
        {"bottom-left quarter", 108, 94, 0x0000FF},  {"bottom-right quarter", 144, 94, 0xFFFFFF},
        {"left of the picture", 80, 67, 0xFFFFFF},   {"above the picture", 108, 44, 0xFFFFFF},
        {"right of the picture", 172, 94, 0xFFFFFF}, {"below the picture", 144, 118, 0xFFFFFF},
    };
    for (const Spot& s : spots) EXPECT_EQ(page.at(s.x, s.y), s.rgb) << s.what;
    // A destination that cannot be written is a failure the caller reports.
    platform::Printer q;
    q.set_output_file((dir / "no" / "such" / "folder.pdf").string());
    q.Print("x");
    EXPECT_FALSE(q.EndDoc(error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(dir);
}

TEST(Clipboard, RecordsTextAndPicturesInHeadlessRuns) {
    platform::Runtime rt{{.headless = true}};
    platform::set_clipboard(nullptr);
    auto* rec = dynamic_cast<platform::RecordingClipboard*>(&platform::clipboard());
    ASSERT_NE(rec, nullptr);
    EXPECT_TRUE(platform::clipboard().Clear());
    EXPECT_TRUE(platform::clipboard().SetText("Roma\nLa città"));
    EXPECT_EQ(rec->kind, platform::RecordingClipboard::kText);
    EXPECT_EQ(rec->text, "Roma\nLa città");
    auto pic = platform::picture_from_surface(controls_test::quadrants(8, 8, 0xFF0000, 0, 0, 0));
    EXPECT_TRUE(platform::clipboard().SetPicture(pic));
    EXPECT_EQ(rec->kind, platform::RecordingClipboard::kPicture);
    EXPECT_EQ(rec->png.substr(1, 3), "PNG");
    EXPECT_FALSE(platform::clipboard().SetPicture(nullptr));
    platform::set_clipboard(nullptr);
}

// The system clipboard's helper (xclip, found on PATH) leaves a process behind
// to serve the selection. Neither may hold the guide's output: a pipeline
// reading it would wait for that process long after the guide had ended.
TEST(Clipboard, TheHelperKeepsNoneOfTheGuidesOutputOpen) {
    const fs::path dir = fs::temp_directory_path() / ("guida-xclip-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path pid_file = dir / "server.pid";
    {
        // A stand-in that leaves a process behind as xclip does, and writes as it goes.
        std::ofstream script(dir / "xclip");
        script << "#!/bin/sh\nsleep 600 &\necho $! > '" << pid_file.string() << "'\necho serving\nexit 0\n";
    }
    fs::permissions(dir / "xclip", fs::perms::owner_all);
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + old_path).c_str(), 1);

    // The guide's stdout and stderr go into a pipe while it copies a picture.
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    std::fflush(stdout);
    std::fflush(stderr);
    const int saved_out = dup(STDOUT_FILENO), saved_err = dup(STDERR_FILENO);
    dup2(ends[1], STDOUT_FILENO);
    dup2(ends[1], STDERR_FILENO);
    close(ends[1]);
    platform::SystemClipboard board;
    const bool copied =
        board.SetPicture(platform::picture_from_surface(controls_test::quadrants(8, 8, 0xFF0000, 0, 0, 0)));
    dup2(saved_out, STDOUT_FILENO);
    dup2(saved_err, STDERR_FILENO);
    close(saved_out);
    close(saved_err);
    setenv("PATH", old_path.c_str(), 1);

    // With the guide's own ends closed the pipe is at its end, and empty.
    pollfd p{ends[0], POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 1) << "someone still holds the guide's output";
    char buf[64];
    EXPECT_EQ(p.revents & POLLIN ? read(ends[0], buf, sizeof buf) : 0, 0) << "the helper wrote into the guide's output";
    close(ends[0]);
    EXPECT_TRUE(copied);

    // The process left behind ends here.
    std::ifstream in(pid_file);
    pid_t server = 0;
    if (in >> server && server > 0) kill(server, SIGTERM);
    fs::remove_all(dir);
}
