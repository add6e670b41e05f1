#include "platform/runtime.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness/recording_desktop.h"
#include "platform/control.h"
#include "platform/form.h"
#include "platform/paths.h"
#include "platform/shapes.h"

namespace {

platform::RuntimeOptions headless() {
    platform::RuntimeOptions o;
    o.headless = true;
    return o;
}

// A form filling the 640 x 480 screen with controls placed in pixels.
struct Stage {
    platform::Runtime rt{headless()};
    platform::Form form{"main"};
    Stage() {
        form.attach(rt);
        form.Width = 640 * 15;
        form.Height = 480 * 15;
        form.Show();
    }
    static void place(platform::Control& c, int x, int y, int w, int h) {
        c.Move(x * 15, y * 15, w * 15, h * 15);
        c.Visible = true;
    }
};

}  // namespace

TEST(Runtime, PointerEventsReachTheTopmostVisibleControlAndPassThroughLines) {
    Stage s;
    platform::Control below("below"), above("above"), hidden("hidden");
    platform::LineShape line("line");
    for (platform::Control* c : std::initializer_list<platform::Control*>{&below, &above, &hidden, &line})
        s.form.add_child(c);
    Stage::place(below, 100, 100, 200, 200);
    Stage::place(above, 150, 150, 50, 50);
    Stage::place(hidden, 100, 100, 300, 300);
    hidden.Visible = false;
    line.X1 = 0, line.Y1 = 120 * 15, line.X2 = 640 * 15, line.Y2 = 120 * 15;
    line.Visible = true;

    std::vector<std::string> seen;
    float mx = -1, my = -1;
    for (platform::Control* c : {&below, &above, &hidden}) {
        c->Click = [&seen, c] { seen.push_back(c->Name + ".Click"); };
        c->MouseDown = [&seen, c](int, int, float, float) { seen.push_back(c->Name + ".MouseDown"); };
        c->MouseUp = [&seen, c](int, int, float, float) { seen.push_back(c->Name + ".MouseUp"); };
    }
    below.MouseMove = [&](int, int, float x, float y) { mx = x, my = y; };

    s.rt.click(160, 160);  // on "above", which lies over "below"
    EXPECT_EQ(seen, (std::vector<std::string>{"above.MouseDown", "above.MouseUp", "above.Click"}));

    seen.clear();
    s.rt.click(110, 120);  // on the line: it lets the pointer through to "below"
    EXPECT_EQ(seen, (std::vector<std::string>{"below.MouseDown", "below.MouseUp", "below.Click"}));

    s.rt.pointer_move(110, 130);  // twips relative to the control
    EXPECT_FLOAT_EQ(mx, 10 * 15);
    EXPECT_FLOAT_EQ(my, 30 * 15);

    // Bringing "below" to the front puts it over "above".
    below.ZOrder(0);
    EXPECT_EQ(s.rt.control_at(160, 160), &below);
    // Outside every control the form itself takes the pointer.
    EXPECT_EQ(s.rt.control_at(5, 5), &s.form);
}

TEST(Runtime, TheControlThatTookThePressKeepsThePointerUntilRelease) {
    Stage s;
    platform::Control thumb("thumb"), other("other");
    s.form.add_child(&thumb);
    s.form.add_child(&other);
    Stage::place(thumb, 10, 10, 10, 10);
    Stage::place(other, 100, 100, 100, 100);
    int thumb_moves = 0, other_moves = 0;
    bool thumb_up = false, other_click = false;
    thumb.MouseMove = [&](int, int, float, float) { ++thumb_moves; };
    other.MouseMove = [&](int, int, float, float) { ++other_moves; };
    thumb.MouseUp = [&](int, int, float, float) { thumb_up = true; };
    other.Click = [&] { other_click = true; };

    s.rt.pointer_down(15, 15);
    s.rt.pointer_move(150, 150);
    s.rt.pointer_up(150, 150);
    EXPECT_EQ(thumb_moves, 1);
    EXPECT_EQ(other_moves, 0);
    EXPECT_TRUE(thumb_up);
    EXPECT_FALSE(other_click);  // released elsewhere: no click anywhere

    // An element unloaded while it holds the pointer is simply forgotten.
    platform::ControlArray<platform::Control> arr("arr", &s.form, 1);
    Stage::place(arr[0], 300, 300, 10, 10);
    arr.load(1);
    EXPECT_FALSE(arr[1].Visible);
    EXPECT_EQ(arr[1].Width, arr[0].Width);
    Stage::place(arr[1], 400, 300, 10, 10);
    s.rt.pointer_down(405, 305);
    arr.unload(1);
    s.rt.pointer_move(406, 306);
    s.rt.pointer_up(406, 306);
    EXPECT_FALSE(arr.exists(1));
    EXPECT_EQ(arr.count(), 1);
}

// Two left presses make a double click when the second comes soon after the
// first, near it and on the same form: it raises DblClick in place of its
// Click, on the control under it; presses and releases come for both.
TEST(Runtime, ASecondPressSoonAndNearMakesADoubleClick) {
    struct Row {
        const char* name;
        double gap;                       // seconds from the first click to the second
        int x, dx;                        // where the first click is, and the second's pixels from it
        int between;                      // 0 nothing, 1 a right click, 2 a box form shown over the stage
        std::vector<std::string> second;  // what the second click raises
    };
    const std::vector<Row> rows = {
        {"soon, same place", 0.2, 105, 0, 0, {"a.MouseDown", "a.DblClick", "a.MouseUp"}},
        {"just within the time", 0.49, 105, 0, 0, {"a.MouseDown", "a.DblClick", "a.MouseUp"}},
        {"too late", 0.5, 105, 0, 0, {"a.MouseDown", "a.MouseUp", "a.Click"}},
        {"two pixels off", 0.2, 105, 2, 0, {"a.MouseDown", "a.DblClick", "a.MouseUp"}},
        {"three pixels off", 0.2, 105, 3, 0, {"a.MouseDown", "a.MouseUp", "a.Click"}},
        // The first click's control went (or another came under the pointer): the one there
        // now takes the double click, and without a DblClick of its own nothing happens.
        {"on the control next to it", 0.2, 108, 2, 0, {"b.MouseDown", "b.MouseUp"}},
        {"a right click between", 0.2, 105, 0, 1, {"a.MouseDown", "a.MouseUp", "a.Click"}},
        {"a box came over the stage", 0.2, 105, 0, 2, {"boxed.MouseDown", "boxed.MouseUp", "boxed.Click"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Stage s;
        platform::Control a("a"), b("b");
        s.form.add_child(&a);
        s.form.add_child(&b);
        Stage::place(a, 100, 100, 10, 10);  // x 100 to 109
        Stage::place(b, 110, 100, 10, 10);  // x 110 to 119
        platform::Form box("box");
        platform::Control boxed("boxed");
        box.attach(s.rt);
        box.Width = 640 * 15, box.Height = 480 * 15;
        box.add_child(&boxed);
        Stage::place(boxed, 0, 0, 640, 480);
        std::vector<std::string> seen;
        for (platform::Control* c : {&a, &b, &boxed}) {
            c->Click = [&seen, c] { seen.push_back(c->Name + ".Click"); };
            c->MouseDown = [&seen, c](int button, int, float, float) {
                if (button == platform::kLeftButton) seen.push_back(c->Name + ".MouseDown");
            };
            c->MouseUp = [&seen, c](int button, int, float, float) {
                if (button == platform::kLeftButton) seen.push_back(c->Name + ".MouseUp");
            };
        }
        a.DblClick = [&seen] { seen.push_back("a.DblClick"); };
        boxed.DblClick = [&seen] { seen.push_back("boxed.DblClick"); };

        const int x = r.x;
        s.rt.click(x, 105);
        EXPECT_EQ(seen, (std::vector<std::string>{"a.MouseDown", "a.MouseUp", "a.Click"}));
        seen.clear();
        s.rt.loop().wait_seconds(r.gap / 2);
        if (r.between == 1) {
            s.rt.pointer_down(x, 105, platform::kRightButton);
            s.rt.pointer_up(x, 105, platform::kRightButton);
        }
        if (r.between == 2) box.Show();
        s.rt.loop().wait_seconds(r.gap / 2);
        s.rt.click(x + r.dx, 105);
        EXPECT_EQ(seen, r.second);

        // A third press begins anew: a click, and a fourth soon after is a double click again.
        if (r.second == std::vector<std::string>{"a.MouseDown", "a.DblClick", "a.MouseUp"}) {
            seen.clear();
            s.rt.loop().wait_seconds(0.1);
            s.rt.click(x + r.dx, 105);
            s.rt.loop().wait_seconds(0.1);
            s.rt.click(x + r.dx, 105);
            EXPECT_EQ(seen, (std::vector<std::string>{"a.MouseDown", "a.MouseUp", "a.Click", "a.MouseDown",
                                                      "a.DblClick", "a.MouseUp"}));
        }
    }
}

TEST(Runtime, TimersTickAtTheirIntervalAndNeverReenterTheirHandler) {
    platform::Runtime rt(headless());
    platform::Form form("main");
    form.attach(rt);
    platform::Timer t(&form, "t");
    int ticks = 0, nested = 0;
    t.on_Timer = [&] {
        ++ticks;
        if (ticks == 2) {
            // A handler that lets events run for a while sees no tick of its own timer.
            int before = ticks;
            rt.loop().wait_seconds(0.35);
            nested = ticks - before;
        }
    };
    t.set_Interval(100);
    t.set_Enabled(true);
    rt.loop().wait_seconds(0.25);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(nested, 0);
    t.set_Enabled(false);
    int stopped_at = ticks;
    rt.loop().wait_seconds(1.0);
    EXPECT_EQ(ticks, stopped_at);
}

// Work that holds the loop shows the busy pointer over whatever the form
// shows, and what changed before it is presented at once.
TEST(Runtime, TheBusyPointerShowsWhileWorkHoldsTheLoop) {
    platform::RuntimeOptions o = headless();
    o.paint_frames = true;
    platform::Runtime rt{o};
    platform::Form form{"main"};
    form.attach(rt);
    form.Width = 640 * 15;
    form.Height = 480 * 15;
    form.Show();
    rt.pointer_move(100, 100);
    rt.loop().do_events();
    const platform::CursorData* before = rt.cursor_shown();
    const int64_t frames = rt.frames_presented();
    form.BackColor = platform::rgb(10, 20, 30);  // a change not yet on the screen
    rt.begin_busy();
    ASSERT_NE(rt.cursor_shown(), nullptr);
    EXPECT_EQ(rt.cursor_shown()->source, "busy");
    EXPECT_GT(rt.frames_presented(), frames);
    rt.end_busy();
    EXPECT_EQ(rt.cursor_shown(), before);
}

TEST(Runtime, ScreenMetricsFollowTheLogicalScreen) {
    platform::RuntimeOptions o = headless();
    o.screen_width = 1024, o.screen_height = 768, o.bits_per_pixel = 16;
    platform::Runtime rt(o);
    EXPECT_EQ(rt.twips_per_pixel_x(), 15);
    EXPECT_EQ(rt.screen_width_twips(), 1024 * 15);
    EXPECT_EQ(rt.screen_height_twips(), 768 * 15);
    EXPECT_EQ(rt.bits_per_pixel() * rt.planes(), 16);
}

TEST(Paths, ResolverMatchesCaseAndNeverLeavesItsRoot) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("guida-paths-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "media" / "Sfondi");
    std::ofstream(root / "media" / "Sfondi" / "men_sfd.bmp") << "x";
    std::ofstream(root / "secret.txt") << "x";
    fs::create_directories(root / "outside");
    std::ofstream(root / "outside" / "other.txt") << "x";
    fs::create_directory_symlink(root / "outside", root / "media" / "link");

    std::string r = root.string();
    // Windows separators and case-insensitive components.
    EXPECT_EQ(platform::resolve_path(r + "\\MEDIA\\sfondi\\MEN_SFD.BMP"), r + "/media/Sfondi/men_sfd.bmp");
    EXPECT_TRUE(platform::file_readable(platform::resolve_path(r + "/media/sfondi/men_sfd.bmp")));

    std::string media = (root / "media").string();
    struct Case {
        const char* name;
        bool inside;
    } cases[] = {{"sfondi\\men_sfd.bmp", true}, {"..\\secret.txt", false}, {"sfondi/../../secret.txt", false},
                 {"/etc/passwd", false},        {"\\etc\\passwd", false},  {"c:\\windows\\win.ini", false},
                 {"link/other.txt", false}};
    for (const Case& c : cases) EXPECT_EQ(platform::resolve_under(media, c.name).has_value(), c.inside) << c.name;
    fs::remove_all(root);
}

TEST(Runtime, OnlyWebAndMailAddressesAreHandedToTheDesktop) {
    struct Case {
        const char* address;
        bool opened;
    } cases[] = {{"http://www.example.it/roma", true},
                 {"HTTPS://example.it", true},
                 {"mailto:info@example.it", true},
                 {"file:///etc/passwd", false},
                 {"/usr/bin/xterm", false},
                 {"javascript:alert(1)", false},
                 {"http://", false},
                 {"http://a\nb", false},
                 {"", false}};
    harness::RecordingDesktop desktop;
    platform::RuntimeOptions o = headless();
    o.desktop = &desktop;
    platform::Runtime rt(o);
    for (const Case& c : cases) {
        desktop.addresses_opened.clear();
        rt.open_address(c.address);
        EXPECT_EQ(desktop.addresses_opened.size(), c.opened ? 1u : 0u) << c.address;
    }
}

// A real window (SDL's offscreen display): it comes up when the main window
// shows itself, black, before anything is drawn on it; what is drawn later
// follows in frames of its own.
TEST(RuntimeWindow, TheWindowComesUpBlackWhenTheMainWindowShowsItself) {
    harness::RecordingDesktop desktop;
    platform::RuntimeOptions o;
    o.windowed = true;
    o.desktop = &desktop;
    platform::Runtime rt(o);
    ASSERT_TRUE(rt.has_window());
    platform::Form form{"main"};
    form.attach(rt);
    form.Width = 640 * 15;
    form.Height = 480 * 15;
    form.BackColor = platform::rgb(0, 0, 0);
    rt.loop().wait_seconds(0.01);
    EXPECT_FALSE(rt.window_on_show()) << "no form shown yet";
    EXPECT_EQ(rt.frames_presented(), 0);
    form.Show();
    rt.loop().do_events();
    EXPECT_TRUE(rt.window_on_show());
    ASSERT_EQ(rt.frames_presented(), 1) << "the black window is presented at once";
    EXPECT_EQ(rt.last_frame_area().w, 640);
    EXPECT_EQ(rt.last_frame_area().h, 480);
    cairo_surface_t* frame = rt.render();
    const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(frame));
    EXPECT_EQ(px[240 * cairo_image_surface_get_stride(frame) / 4 + 320] & 0xFFFFFFu, 0u);
    platform::Control box("box");
    form.add_child(&box);
    box.Move(100 * 15, 100 * 15, 10 * 15, 10 * 15);
    box.BackColor = platform::rgb(0, 0, 200);
    box.BackOpaque = true;
    box.Visible = true;
    rt.loop().wait_seconds(0.1);
    EXPECT_EQ(rt.frames_presented(), 2);
    EXPECT_EQ(rt.last_frame_area().w, 10) << "only what changed";
}
