// What the guide puts on the X11 clipboard (a picture, texts up to the
// largest a card holds), pasted by another program. It needs an X display:
// tests/e2e/clipboard_e2e.sh runs it under Xvfb with GUIDA_X11_CLIPBOARD=1;
// other runs skip it.
#include <SDL.h>
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "harness/process_progress.h"
#include "platform/clipboard.h"
#include "platform/picture.h"
#include "platform/x_selection.h"
#include "platform/xcb_atoms.h"
#include "unit/controls_fixture.h"

extern char** environ;

namespace {

// Reads a PNG from memory with cairo.
cairo_surface_t* png_surface(const std::string& png) {
    struct Reader {
        const std::string* data;
        size_t at = 0;
    } reader{&png};
    return cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* out, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            if (r->at + length > r->data->size()) return CAIRO_STATUS_READ_ERROR;
            std::copy_n(r->data->data() + r->at, length, out);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
}

uint32_t pixel(cairo_surface_t* s, int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(s) + size_t(y) * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

bool have_display() { return std::getenv("GUIDA_X11_CLIPBOARD") && std::getenv("DISPLAY"); }

// A text of `size` bytes: lines of UTF-8 (accented letters) numbered, so that
// a part lost, doubled or out of place shows.
std::string long_text(size_t size) {
    std::string t;
    t.reserve(size + 64);
    for (size_t line = 0; t.size() < size; ++line) t += "riga " + std::to_string(line) + ": la città è eterna\n";
    t.resize(size);
    return t;
}

// The first byte where two texts differ (their sizes when one is the other's start).
size_t first_difference(const std::string& a, const std::string& b) {
    const auto d = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return size_t(d.first - a.begin());
}

// The options of the tests' owners: an offer waits as long as a loaded
// machine may need for the server's answer. A transfer stalls for as long as
// the guide allows (a reader that a busy machine leaves without a turn is not
// one that has stopped).
platform::SelectionOwnerOptions test_options() {
    platform::SelectionOwnerOptions o;
    o.answer_wait = std::chrono::seconds(10);
    return o;
}

// What another program pastes: `xclip -o -selection clipboard` with `more`
// arguments, its output gathered. A paste of tens of megabytes takes as long
// as a busy machine makes it: xclip is given up (killed) only once it has
// stopped working or runs away (harness::ProcessProgress; it writes its text
// only at its end, so its memory growing as the parts come is its progress).
// kill_once_holding: xclip is killed once it holds that many bytes of memory
// (a bare xclip holds about 3 MB), a part of the text taken (a reader gone in
// mid-transfer).
struct Paste {
    std::string text;
    std::string given_up;  // why xclip was killed; empty when it ended by itself
    bool killed_mid_transfer = false;
};
Paste paste(std::vector<const char*> more = {}, long long kill_once_holding = 0) {
    Paste out;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {"", "no pipe", false};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const char* a : {"xclip", "-o", "-selection", "clipboard"}) argv.push_back(const_cast<char*>(a));
    for (const char* a : more) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const bool spawned = posix_spawnp(&pid, "xclip", &files, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&files);
    ::close(fds[1]);
    if (!spawned) {
        ::close(fds[0]);
        return {"", "xclip did not start", false};
    }
    harness::ProcessProgress progress(pid, std::chrono::seconds(120), 120.0);
    const long long kill_pages = kill_once_holding / ::sysconf(_SC_PAGESIZE);
    bool killed = false;
    auto kill_for = [&](const std::string& why) {
        ::kill(pid, SIGKILL);
        killed = true;
        if (why.empty())
            out.killed_mid_transfer = true;
        else
            out.given_up = why;
    };
    // Its output to its end (xclip gone, by itself or killed), then its status.
    for (bool open = true; open;) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 10) > 0) {
            std::array<char, 65536> buf;
            const ssize_t n = ::read(fds[0], buf.data(), buf.size());
            if (n > 0) out.text.append(buf.data(), size_t(n));
            open = n > 0 || (n < 0 && errno == EINTR);
        }
        if (killed) continue;
        if (kill_pages > 0 && harness::resident_pages(pid) >= kill_pages)
            kill_for("");
        else if (const std::string why = progress.check(static_cast<long long>(out.text.size())); !why.empty())
            kill_for(why);
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return out;
}

// Another program on the display, asking for the CLIPBOARD as UTF8_STRING
// on a connection of its own, as it likes.
struct Reader {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_atom_t clipboard = platform::intern_atom(c, "CLIPBOARD");
    xcb_atom_t utf8 = platform::intern_atom(c, "UTF8_STRING");
    xcb_atom_t property = platform::intern_atom(c, "READER_PASTE");
    ~Reader() { xcb_disconnect(c); }

    xcb_window_t owner() {
        xcb_get_selection_owner_reply_t* r =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
        const xcb_window_t w = r ? r->owner : 0;
        std::free(r);
        return w;
    }
    xcb_window_t window() {
        const xcb_window_t w = xcb_generate_id(c);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        return w;
    }
    void ask(xcb_window_t requestor) {
        xcb_convert_selection(c, requestor, clipboard, utf8, property, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    // The request sent as an event straight to the owner's window.
    void send_request(xcb_window_t owner_window, xcb_window_t requestor) {
        xcb_selection_request_event_t e{};
        e.response_type = XCB_SELECTION_REQUEST;
        e.owner = owner_window;
        e.requestor = requestor;
        e.selection = clipboard;
        e.target = utf8;
        e.property = property;
        xcb_send_event(c, 0, owner_window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        xcb_flush(c);
    }
    // The next selection or property event for window `w` within 10 s (null:
    // none came); an earlier case's events for its own windows are passed over.
    xcb_generic_event_t* next(uint8_t type, xcb_window_t w) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                const uint8_t t = e->response_type & 0x7f;
                if (t == type && t == XCB_SELECTION_NOTIFY &&
                    reinterpret_cast<xcb_selection_notify_event_t*>(e)->requestor == w)
                    return e;
                if (t == type && t == XCB_PROPERTY_NOTIFY &&
                    reinterpret_cast<xcb_property_notify_event_t*>(e)->window == w)
                    return e;
                std::free(e);
            }
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&p, 1, 100);
        }
        return nullptr;
    }
    // The property's value, deleted as a reader takes it; its type in `type`.
    std::string take(xcb_window_t w, xcb_atom_t* type = nullptr) {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c, xcb_get_property(c, 1, w, property, XCB_ATOM_ANY, 0, 1 << 24), nullptr);
        std::string v;
        if (r) v.assign(static_cast<const char*>(xcb_get_property_value(r)), size_t(xcb_get_property_value_length(r)));
        if (type) *type = r ? r->type : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return v;
    }
};

// An X server of the test's own (Xvfb on a display it picks), which the test
// may end while the clipboard is connected to it.
struct OwnServer {
    pid_t pid = -1;
    std::string display;  // ":N"; empty when it did not start

    OwnServer() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, fds[1], 3);  // -displayfd 3: the number comes there
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>("Xvfb"),      const_cast<char*>("-displayfd"), const_cast<char*>("3"),
                        const_cast<char*>("-screen"),   const_cast<char*>("0"),          const_cast<char*>("64x64x24"),
                        const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),        nullptr};
        const bool spawned = posix_spawnp(&pid, "Xvfb", &files, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&files);
        ::close(fds[1]);
        if (!spawned) pid = -1;
        std::string number;
        for (char ch = 0; spawned && ch != '\n';) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 30000) <= 0 || ::read(fds[0], &ch, 1) != 1) break;
            if (ch >= '0' && ch <= '9') number += ch;
        }
        ::close(fds[0]);
        if (!number.empty()) display = ":" + number;
    }
    void stop() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid = -1;
    }
    ~OwnServer() { stop(); }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;
};

}  // namespace

// A reader that misbehaves costs one transfer at most: each case is followed
// by a new offer, taken at once, and a whole paste by another program.
TEST(ClipboardX11, AHostileReaderLeavesTheOwnerServing) {
    if (!have_display()) GTEST_SKIP() << "needs an X display: run by tests/e2e/clipboard_e2e.sh";
    const std::string text = long_text(300 * 1024);  // more than one part: it goes over in parts
    auto owner = platform::XSelectionOwner::connect(nullptr, test_options());
    ASSERT_TRUE(owner);
    Reader reader;
    const struct {
        const char* what;
        void (*ask)(Reader&, xcb_window_t owner_window);
    } cases[] = {
        {"our own window as the reader", [](Reader& r, xcb_window_t o) { r.ask(o); }},
        {"a request sent by a client, naming our window", [](Reader& r, xcb_window_t o) { r.send_request(o, o); }},
        {"the root window as the reader", [](Reader& r, xcb_window_t) { r.ask(r.root); }},
        {"a reader's window gone before the answer",
         [](Reader& r, xcb_window_t) {
             const xcb_window_t w = r.window();
             r.ask(w);
             xcb_destroy_window(r.c, w);
             xcb_flush(r.c);
         }},
        {"a reader that stops after one part",
         [](Reader& r, xcb_window_t) {
             const xcb_window_t w = r.window();
             r.ask(w);
             std::free(r.next(XCB_SELECTION_NOTIFY, w));
             xcb_atom_t type = 0;
             r.take(w, &type);  // the size of the transfer: the first part follows
             ASSERT_EQ(type, platform::intern_atom(r.c, "INCR"));
             for (std::string part; part.empty();) {
                 xcb_generic_event_t* e = r.next(XCB_PROPERTY_NOTIFY, w);
                 ASSERT_TRUE(e) << "no part came";
                 std::free(e);
                 part = r.take(w);
             }
             // The next part is never taken.
         }},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string offered = std::to_string(i) + text;
        ASSERT_TRUE(owner->offer(offered));
        cases[i].ask(reader, reader.owner());
        // The owner meets the misbehaviour before the next offer.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::string next = "dopo " + offered;
        EXPECT_TRUE(owner->offer(next)) << "the selection was not taken again";
        const Paste pasted = paste();
        EXPECT_EQ(pasted.given_up, "");
        EXPECT_EQ(pasted.text.size(), next.size());
        EXPECT_EQ(first_difference(pasted.text, next), next.size());
    }
}

// An offer holds its caller a moment at most, whatever the server does: one
// made while the server is stopped returns at once, and the text is taken
// when the server runs again.
TEST(ClipboardX11, AnOfferDoesNotWaitForAStoppedServer) {
    if (!have_display()) GTEST_SKIP() << "needs an X display: run by tests/e2e/clipboard_e2e.sh";
    const char* server = std::getenv("GUIDA_TEST_XVFB_PID");
    if (!server) GTEST_SKIP() << "needs the X server's process: run by tests/e2e/clipboard_e2e.sh";
    const pid_t xvfb = pid_t(std::atoi(server));
    platform::SystemClipboard board;  // as the guide has it
    board.SetText("prima");           // the connection is made while the server runs
    ASSERT_EQ(::kill(xvfb, SIGSTOP), 0);
    const auto start = std::chrono::steady_clock::now();
    board.Clear();  // a copy: the clipboard emptied, then the text
    board.SetText("durante");
    const auto held = std::chrono::steady_clock::now() - start;
    ::kill(xvfb, SIGCONT);
    EXPECT_LT(held, std::chrono::milliseconds(500));
    std::string pasted;
    for (int i = 0; i < 50 && pasted != "durante"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pasted = paste().text;
    }
    EXPECT_EQ(pasted, "durante");
}

// Without a connection of its own to the display the clipboard says so, and
// gives SDL no text longer than one request carries (SDL sends a text in one
// request: one over the server's limit is an X error that ends the program);
// a short text still goes through SDL.
TEST(ClipboardX11, WithoutItsOwnConnectionALongTextIsNotCopied) {
    if (!have_display()) GTEST_SKIP() << "needs an X display: run by tests/e2e/clipboard_e2e.sh";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    {
        platform::SystemClipboard board(":9999", test_options());  // no server there
        testing::internal::CaptureStderr();
        EXPECT_FALSE(board.SetText(long_text(17'500'000)));
        EXPECT_TRUE(board.SetText("Roma"));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("own connection to the X display could not be made"), std::string::npos) << said;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Texts from a word to larger than one X request carries (16 MB) and the
// largest a card holds (32 MiB), pasted whole by another program; the guide
// goes on (this process is the guide's clipboard).
TEST(ClipboardX11, ATextOfAnySizeIsPastedWhole) {
    if (!have_display()) GTEST_SKIP() << "needs an X display: run by tests/e2e/clipboard_e2e.sh";
    platform::SystemClipboard board("", test_options());
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a word", "Roma"},
        {"empty", ""},
        {"just over one part", long_text(300 * 1024)},
        {"17.5 MB", long_text(17'500'000)},
        {"32 MiB", long_text(32u << 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(board.SetText(c.text));
        const std::string targets = paste({"-t", "TARGETS"}).text;
        EXPECT_NE(targets.find("UTF8_STRING"), std::string::npos) << targets;
        for (int n = 0; n < 2; ++n) {  // a text is pasted as often as wanted
            const Paste pasted = paste();
            EXPECT_EQ(pasted.given_up, "") << "paste " << n;
            EXPECT_EQ(pasted.text.size(), c.text.size()) << "paste " << n;
            EXPECT_EQ(first_difference(pasted.text, c.text), c.text.size()) << "paste " << n;
        }
    }
    // A reader that goes away in mid-transfer leaves the guide serving the next.
    ASSERT_TRUE(board.SetText(long_text(17'500'000)));
    EXPECT_TRUE(paste({}, 8 << 20).killed_mid_transfer) << "the first reader was not killed in mid-transfer";
    const Paste again = paste();
    EXPECT_EQ(again.given_up, "");
    EXPECT_EQ(again.text.size(), 17'500'000u);
    // Cleared: the clipboard holds nothing.
    ASSERT_TRUE(board.Clear());
    EXPECT_EQ(paste().text, "");
}

TEST(ClipboardX11, APictureIsPastedByAnotherProgramAsTheSamePng) {
    if (!have_display()) GTEST_SKIP() << "needs an X display: run by tests/e2e/clipboard_e2e.sh";
    platform::SystemClipboard board;
    auto pic = platform::picture_from_surface(controls_test::quadrants(64, 48, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF));
    ASSERT_TRUE(board.SetPicture(pic));
    // The helper takes the selection from its child in the background, a
    // moment after it has ended: the offer is waited for, within 10 s.
    std::string targets;
    for (int i = 0; i < 100 && targets.find("image/png") == std::string::npos; ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        targets = paste({"-t", "TARGETS"}).text;
    }
    EXPECT_NE(targets.find("image/png"), std::string::npos) << targets;
    const std::string png = paste({"-t", "image/png"}).text;
    ASSERT_GT(png.size(), 8u);
    ASSERT_EQ(png.substr(1, 3), "PNG");
    cairo_surface_t* s = png_surface(png);
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(s);
    EXPECT_EQ(cairo_image_surface_get_width(s), 64);
    EXPECT_EQ(cairo_image_surface_get_height(s), 48);
    EXPECT_EQ(pixel(s, 10, 10), 0xFF0000u);
    EXPECT_EQ(pixel(s, 50, 10), 0x00FF00u);
    EXPECT_EQ(pixel(s, 10, 40), 0x0000FFu);
    EXPECT_EQ(pixel(s, 50, 40), 0xFFFFFFu);
    cairo_surface_destroy(s);
}

// The text's connection killed by another client (as xkill does to its
// window): the next copy connects again, and another program pastes the text;
// whether the copy comes before or after the owner has seen its connection go.
TEST(ClipboardX11, AConnectionKilledByAnotherClientIsMadeAgainAtTheNextCopy) {
    if (!have_display()) GTEST_SKIP() << "needs an X display: run by tests/e2e/clipboard_e2e.sh";
    for (const bool wait_for_the_close : {true, false}) {
        SCOPED_TRACE(wait_for_the_close ? "copied once the owner is gone" : "copied at once");
        platform::SystemClipboard board("", test_options());
        ASSERT_TRUE(board.SetText("prima"));
        Reader reader;
        const xcb_window_t killed = reader.owner();
        ASSERT_NE(killed, xcb_window_t(XCB_NONE));
        xcb_kill_client(reader.c, killed);
        ASSERT_EQ(reader.owner(), xcb_window_t(XCB_NONE));  // a round trip: the server has closed it
        if (wait_for_the_close) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        testing::internal::CaptureStderr();
        board.Clear();  // a copy: the clipboard emptied, then the text
        EXPECT_TRUE(board.SetText("dopo"));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("guida: "), std::string::npos) << "a warning: " << said;
        EXPECT_NE(reader.owner(), xcb_window_t(XCB_NONE));
        EXPECT_EQ(paste().text, "dopo");
        // And the next copy too.
        EXPECT_TRUE(board.SetText("ancora"));
        EXPECT_EQ(paste().text, "ancora");
    }
}

// The display gone from under the clipboard: a copy cannot connect again and
// says so, once for the connection and at each copy that copies nothing.
TEST(ClipboardX11, ACopyThatCannotReachTheDisplayAgainIsSaid) {
    if (!have_display()) GTEST_SKIP() << "needs an X display: run by tests/e2e/clipboard_e2e.sh";
    OwnServer server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    platform::SystemClipboard board(server.display, test_options());
    ASSERT_TRUE(board.SetText("prima"));
    server.stop();
    for (int copy = 0; copy < 2; ++copy) {
        SCOPED_TRACE(copy);
        testing::internal::CaptureStderr();
        board.Clear();
        EXPECT_FALSE(board.SetText("dopo"));
        const std::string said = testing::internal::GetCapturedStderr();
        const bool connection_told = said.find("closed and cannot be made again") != std::string::npos;
        EXPECT_EQ(connection_told, copy == 0) << said;
        EXPECT_NE(said.find("the text was not copied"), std::string::npos) << said;
    }
}

// A picture that cannot be handed over (no xclip to run) is said too.
TEST(Clipboard, APictureThatCannotBeHandedOverIsSaid) {
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    ::setenv("PATH", "/nonexistent", 1);
    platform::SystemClipboard board;
    auto pic = platform::picture_from_surface(controls_test::quadrants(8, 8, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF));
    testing::internal::CaptureStderr();
    const bool copied = board.SetPicture(pic);
    const std::string said = testing::internal::GetCapturedStderr();
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(copied);
    EXPECT_NE(said.find("the picture was not copied"), std::string::npos) << said;
}
