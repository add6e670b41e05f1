// The signals that end the program reach it whatever its event loop is doing.
// Each case runs in a process of its own (a death test), made before any other
// thread, as the program makes its watches.
#include "platform/signal_watch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/form.h"
#include "platform/richtext/rich_text.h"
#include "platform/runtime.h"

namespace {

constexpr int T = platform::kTwipsPerPixel;

class SignalWatchDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A loop that never turns again (a blocked read, a call that does not come
// back): the watching thread ends the program itself once the deadline passes.
TEST_F(SignalWatchDeathTest, AnEndRequestEndsTheProgramWhenTheLoopDoesNotAnswer) {
    EXPECT_EXIT(
        {
            platform::SignalWatch ends({SIGTERM, SIGINT});
            platform::EventLoop loop(false);
            ends.start(
                loop, [] { std::_Exit(2); }, 0.2, [] { std::_Exit(0); });
            kill(getpid(), SIGINT);
            pause();  // the signals are blocked here: this never returns by itself
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

// SIGTERM while a pane lays out a text with no place to break it (one long
// word of zero bytes): the loop runs the handler at its next pass, between two
// steps of the layout, long before the text is laid out to its end.
TEST_F(SignalWatchDeathTest, SigtermDuringTheLayoutOfALongWordEndsTheLoopAtItsNextPass) {
    EXPECT_EXIT(
        {
            platform::SignalWatch ends({SIGTERM, SIGINT});
            platform::RuntimeOptions o;
            o.headless = true;
            platform::Runtime rt(o);
            platform::Form form("main");
            form.attach(rt);
            form.Width = 640 * T, form.Height = 480 * T;
            form.Show();
            platform::RichText pane("testo", 0);
            form.add_child(&pane);
            pane.Move(10 * T, 10 * T, 400 * T, 240 * T);
            const std::string path = ::testing::TempDir() + "guida_signal_watch_" + std::to_string(getpid()) + ".atx";
            FILE* f = std::fopen(path.c_str(), "wb");
            const std::string zeros(64 * 1024, '\0');
            std::fwrite(zeros.data(), 1, zeros.size(), f);
            std::fclose(f);
            pane.FileName = path;
            if (!pane.LoadFile()) std::_Exit(4);
            std::remove(path.c_str());
            pane.Visible = true;
            ends.start(
                rt.loop(), [&] { std::_Exit(pane.view().complete() ? 1 : 0); }, 5.0, [] { std::_Exit(5); });
            rt.render();  // the first screenful
            kill(getpid(), SIGTERM);
            rt.loop().run_until([] { return false; });
            std::_Exit(6);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
