#pragma once
#include <memory>
#include <string>

#include "app/wired_guide.h"
#include "harness/recording_desktop.h"
#include "platform/runtime.h"

namespace harness {

// A demo title made once per test run by the generator (the same one that
// ./run.sh shows). Returns its folder.
const std::string& demo_title_dir();

// Makes a fresh copy of the demo title that a test may change (remove a
// file, edit the INI). Removed with the Scenario that made it.
std::string copy_of_demo_title();

// Runs SQL on the database of a title folder (a copy made by
// copy_of_demo_title). Returns an empty text, or the error.
std::string run_sql(const std::string& title_dir, const std::string& sql);

// The engine on a title folder, headless: offscreen video, dummy audio, a
// virtual clock. Positions are stage pixels, as a title maker reads them.
class Scenario {
public:
    explicit Scenario(const std::string& title_dir = demo_title_dir(), platform::RuntimeOptions opts = headless());
    ~Scenario();

    static platform::RuntimeOptions headless() {
        platform::RuntimeOptions o;
        o.headless = true;
        return o;
    }

    // Runs the start-up form's load, as the program does, then skips the
    // opening shows (the publisher's clip, the logo show, the opening video) with a click on the
    // window as a user would, so that the test begins on the main menu.
    void start();
    // Runs the start-up form's load only: the opening shows play.
    void start_with_opening_shows();

    // Pointer on the stage (pixels of the 640 x 480 design area).
    void move(int x, int y);
    void click(int x, int y);
    // Lets `seconds` of virtual time pass, events running.
    void advance(double seconds);
    // Saves the current frame as a PNG; returns its path.
    std::string screenshot(const std::string& name);

    platform::Runtime& rt() { return *rt_; }
    // What the guide asked of the desktop (unless opts named other services).
    RecordingDesktop& desktop() { return desktop_; }
    Guide& g() { return *g_; }

private:
    std::string old_cwd_;
    std::string title_dir_;
    RecordingDesktop desktop_;
    std::unique_ptr<platform::Runtime> rt_;
    std::unique_ptr<WiredGuide> g_;
};

}  // namespace harness
