// The pointer on a real X display: motions come on a connection of their
// own, buttons through SDL, and each reaches the controls in the order the
// user made them. It needs an X display: tests/e2e/pointer_x11.sh runs it
// under Xvfb with GUIDA_X11_POINTER=1; other runs skip it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "harness/command_output.h"
#include "harness/recording_desktop.h"
#include "platform/control.h"
#include "platform/form.h"
#include "platform/input_wait.h"
#include "platform/runtime.h"

TEST(PointerX11, MotionsAndButtonsReachTheControlsInTheOrderTheyWereMade) {
    if (!std::getenv("GUIDA_X11_POINTER") || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display: run by tests/e2e/pointer_x11.sh";
    // Motions on a connection of their own, and (where that cannot be made)
    // taken from SDL's.
    for (bool apart : {true, false}) {
        SCOPED_TRACE(apart ? "motions on a connection of their own" : "motions from SDL's connection");
        harness::RecordingDesktop desktop;
        platform::RuntimeOptions o;
        o.windowed = true;  // 640 x 480: a window pixel is a pixel of the form
        o.desktop = &desktop;
        o.motion_connection = apart;
        platform::Runtime rt(o);
        ASSERT_TRUE(rt.has_window());
        ASSERT_NE(rt.input_wait(), nullptr);
        EXPECT_EQ(rt.input_wait()->motions_apart(), apart);
        platform::Form form{"main"};
        form.attach(rt);
        form.Width = 640 * 15;
        form.Height = 480 * 15;
        form.BackColor = platform::rgb(40, 40, 40);
        form.Show();
        platform::Control a("a"), b("b");
        std::vector<std::string> seen;
        auto note = [&seen](const std::string& what) {
            if (seen.empty() || seen.back() != what) seen.push_back(what);
        };
        for (platform::Control* c : {&a, &b}) {
            form.add_child(c);
            c->BackColor = platform::rgb(200, 200, 200);
            c->BackOpaque = true;
            c->Visible = true;
            c->MouseMove = [c, note](int, int, float, float) { note(c->Name + ".move"); };
            c->MouseDown = [c, note](int, int, float, float) { note(c->Name + ".down"); };
            c->MouseUp = [c, note](int, int, float, float) { note(c->Name + ".up"); };
            c->Click = [c, note] { note(c->Name + ".click"); };
        }
        a.Move(100 * 15, 100 * 15, 100 * 15, 100 * 15);
        b.Move(300 * 15, 100 * 15, 100 * 15, 100 * 15);
        for (int i = 0; i < 2000 && !rt.window_on_show(); ++i) rt.loop().wait_seconds(0.01);
        ASSERT_TRUE(rt.window_on_show());
        const std::string wid = harness::command_output("xdotool search --sync --onlyvisible --pid " +
                                                        std::to_string(getpid()) + " | head -n 1");
        ASSERT_FALSE(wid.empty());
        const std::string w = " --window " + wid.substr(0, wid.find('\n')) + " ";
        // The pointer comes into the window first: SDL takes a click just after
        // the window got the focus for the click that gave it, and drops it.
        // So the test waits until the pointer has come (b has seen it, however
        // busy the machine), and a while more.
        harness::command_output("xdotool mousemove" + w + "350 150");
        for (int i = 0; i < 2000 && seen.empty(); ++i) rt.loop().wait_seconds(0.01);
        ASSERT_EQ(seen, std::vector<std::string>{"b.move"});
        rt.loop().wait_seconds(0.3);
        seen.clear();
        // One command: the events come at once, and are taken in together.
        // Onto a, a click there, then onto b: b's motion must not come before
        // the button, and the button is where the user pressed it (SDL saw none
        // of the motions, so its own idea of the place is stale).
        harness::command_output("xdotool mousemove" + w + "150 150 click 1 mousemove" + w + "350 150");
        for (int i = 0; i < 2000 && (seen.empty() || seen.back() != "b.move"); ++i) rt.loop().wait_seconds(0.01);
        EXPECT_EQ(seen, (std::vector<std::string>{"a.move", "a.down", "a.up", "a.click", "b.move"}));
        // On their own connection the motions come no other way. (From SDL's,
        // a turn that takes input without waiting for it leaves them to SDL's
        // pass.)
        if (apart) {
            EXPECT_GE(rt.input_wait()->motions_taken(), 2);
        }
    }
}
