#include "platform/runtime.h"

#include <SDL.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "platform/audio_mixer.h"
#include "platform/child_process.h"
#include "platform/control.h"
#include "platform/form.h"
#include "platform/input_wait.h"
#include "platform/title_file.h"
#include "platform/x_presenter.h"

extern char** environ;

namespace platform {

namespace {

void parse_screen_env(int& w, int& h) {
    const char* s = std::getenv("GUIDA_SCREEN");
    if (!s) return;
    int a = 0, b = 0;
    if (std::sscanf(s, "%dx%d", &a, &b) == 2 && a >= 160 && b >= 120 && a <= 4096 && b <= 4096) {
        w = a;
        h = b;
    }
}

// Whether the video system reached a display. Where it reaches none, SDL
// falls back on a driver that draws nowhere (offscreen, dummy), and the guide
// would run with a window that no one can see: such a driver counts only when
// SDL_VIDEODRIVER asks for it by name (the tests' way).
bool display_reached() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    if (strcasecmp(driver, "offscreen") != 0 && strcasecmp(driver, "dummy") != 0) return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string names = asked ? asked : "";
    for (size_t at = 0; at <= names.size();) {
        size_t end = names.find(',', at);
        if (end == std::string::npos) end = names.size();
        if (strcasecmp(names.substr(at, end - at).c_str(), driver) == 0) return true;
        at = end + 1;
    }
    return false;
}

// What the user is told when no display can be reached: the display named by the environment, or that none is.
std::string no_display_message() {
    std::string named;
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        named += (named.empty() ? "" : ", ") + std::string(var) + "=" + v;
    }
    if (named.empty()) return "no display to show the guide on: DISPLAY is not set";
    return "cannot reach the display (" + named + ")";
}

// Bits per pixel of the display's own pixels, as its default screen shows
// them. SDL names the format of a true-colour display; a palette display
// (8 bits, or fewer) has no SDL format, and the X server itself is asked.
int display_bits_per_pixel() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && SDL_BITSPERPIXEL(mode.format) > 0)
        return int(SDL_BITSPERPIXEL(mode.format));
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) {
        int screen_no = 0;
        xcb_connection_t* c = xcb_connect(nullptr, &screen_no);
        int depth = 0;
        if (c && !xcb_connection_has_error(c)) {
            xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
            for (int i = 0; it.rem > 0 && i < screen_no; ++i) xcb_screen_next(&it);
            if (it.rem > 0) depth = it.data->root_depth;
        }
        if (c) xcb_disconnect(c);
        if (depth > 0) return depth;
    }
    return 24;  // nothing to go by: the usual true-colour display
}
}  // namespace

Runtime::Runtime(RuntimeOptions opts) : opts_(opts), loop_(opts.headless && !opts.real_clock) {
    // A run starts with no title folder known; the title's settings name them.
    set_title_roots({});
    if (opts_.desktop) {
        desktop_ = opts_.desktop;
    } else {
        own_desktop_ = std::make_unique<SystemDesktop>(*this);
        desktop_ = own_desktop_.get();
    }
    width_ = kStageWidth, height_ = kStageHeight;
    if (opts_.screen_width > 0 && opts_.screen_height > 0) {
        width_ = opts_.screen_width;
        height_ = opts_.screen_height;
    } else {
        parse_screen_env(width_, height_);
    }
    if (const char* w = std::getenv("GUIDA_WINDOWED"); w && std::strcmp(w, "1") == 0) opts_.windowed = true;

    if (opts_.headless) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    if (!opts_.headless && !display_reached()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(no_display_message());
    }

    // The display's colour depth is known before any window or renderer is
    // made: on a display of 256 colours or fewer none can be made.
    if (opts_.bits_per_pixel <= 0) {
        opts_.bits_per_pixel = opts_.headless ? 32 : display_bits_per_pixel();
        opts_.planes = 1;
    }

    frame_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
    damage_ = cairo_region_create();
    invalidate();

    // Measurements: GUIDA_FRAME_LOG names a file that gets a line for each
    // frame presented: the wall-clock time in nanoseconds and the area.
    if (const char* log = std::getenv("GUIDA_FRAME_LOG"); log && *log) frame_log_ = std::fopen(log, "w");
    if (!opts_.headless) {
        if (frame_displayable()) open_window();
        input_wait_ = InputWait::for_window(window_, opts_.motion_connection);
        if (input_wait_) {
            loop_.wake = [w = input_wait_.get()] { w->wake(); };
        } else {
            wake_event_ = SDL_RegisterEvents(1);
            loop_.wake = [ev = wake_event_] {
                SDL_Event e{};
                e.type = ev;
                SDL_PushEvent(&e);
            };
        }
    }
    if (opts_.frame_rate > 0) {
        frame_interval_ = 1.0 / opts_.frame_rate;
    } else if (window_) {
        // The rate of the display the window is on, as the desktop runs it:
        // known since the video system started (the window's own full-screen
        // mode would be looked for among every mode the display offers).
        SDL_DisplayMode mode;
        const int display = std::max(0, SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_)));
        const int hz = SDL_GetDesktopDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
        frame_interval_ = 1.0 / (hz >= 20 ? hz : 60);
    }
    loop_.input_pump = [this](double timeout) {
        check_shown();
        return pump(timeout);
    };
    loop_.after_events = [this] { end_turn(); };
}

Runtime::~Runtime() {
    loop_.input_pump = nullptr;
    loop_.wake = nullptr;
    loop_.after_events = nullptr;
    close_window();
    input_wait_.reset();
    if (!opts_.headless) {
        // The sound device's thread stops before the video system goes.
        AudioMixer::close_shared();
        SDL_Quit();
    }
    // Forms that outlive their runtime are left without one.
    for (Form* f : std::vector<Form*>(attached_)) f->detach();
    if (frame_) cairo_surface_destroy(frame_);
    cairo_region_destroy(damage_);
    if (frame_log_) std::fclose(frame_log_);
    set_title_roots({});
}

void Runtime::shut_down_for_exit() {
    loop_.input_pump = nullptr;
    loop_.wake = nullptr;
    loop_.after_events = nullptr;
    AudioMixer::close_shared();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int Runtime::twips_per_pixel_x() const { return kTwipsPerPixel; }
int Runtime::twips_per_pixel_y() const { return kTwipsPerPixel; }

void Runtime::attached(Form* f) {
    if (std::find(attached_.begin(), attached_.end(), f) == attached_.end()) attached_.push_back(f);
}

void Runtime::detached(Form* f) {
    hide_form(f);
    forget(f);
    attached_.erase(std::remove(attached_.begin(), attached_.end(), f), attached_.end());
}

void Runtime::show_form(Form* f) {
    if (!opts_.headless && !window_)
        throw std::runtime_error("cannot draw in the window: the display shows " +
                                 std::to_string(1L << std::min(opts_.bits_per_pixel * opts_.planes, 30)) + " colours");
    hide_form(f);
    forms_.push_back(f);
    if (window_held_) show_window();
    invalidate();
}

void Runtime::hide_form(Form* f) {
    auto it = std::find(forms_.begin(), forms_.end(), f);
    if (it != forms_.end()) {
        forms_.erase(it);
        unpaint(f);
    }
    if (captured_ && captured_->form() == f) captured_ = nullptr;
    invalidate();
}

void Runtime::forget(const Control* c) {
    // What the control showed goes with it.
    unpaint(const_cast<Control*>(c));
    if (hover_control_ == c) hover_control_ = nullptr;
    if (captured_ == c) captured_ = nullptr;
    if (first_press_.form == c) first_press_ = {};
    if (focus_ == c) focus_ = nullptr;
    unwatch_shown(c);
    auto it = std::find(forms_.begin(), forms_.end(), c);
    if (it != forms_.end()) forms_.erase(it);
    for (const Control* k : c->children()) forget(k);
}

void Runtime::watch_shown(Control* c) {
    if (std::find(shown_watch_.begin(), shown_watch_.end(), c) == shown_watch_.end()) shown_watch_.push_back(c);
}

void Runtime::unwatch_shown(const Control* c) {
    auto it = std::find(shown_watch_.begin(), shown_watch_.end(), c);
    if (it != shown_watch_.end()) shown_watch_.erase(it);
}

void Runtime::check_shown() {
    // on_shown may watch or unwatch controls: work on a copy and recheck each.
    std::vector<Control*> watched = shown_watch_;
    for (Control* c : watched) {
        auto it = std::find(shown_watch_.begin(), shown_watch_.end(), c);
        if (it == shown_watch_.end() || !c->shown()) continue;
        shown_watch_.erase(it);
        c->on_shown();
    }
}

bool is_openable_address(const std::string& address) {
    auto starts = [&](const char* prefix) {
        size_t n = std::strlen(prefix);
        return address.size() > n && strncasecmp(address.c_str(), prefix, n) == 0;
    };
    if (!starts("http://") && !starts("https://") && !starts("mailto:")) return false;
    for (unsigned char c : address)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

void Runtime::open_address(const std::string& address) {
    // Only web and mail addresses reach the desktop, never a file or a program.
    if (is_openable_address(address)) desktop_->open_address(address);
}

void SystemDesktop::open_address(const std::string& address) {
    if (rt_.options().headless) return;
    // One argument of its own: never through a shell.
    std::string arg = address;
    char* argv[] = {const_cast<char*>("xdg-open"), arg.data(), nullptr};
    pid_t pid = 0;
    const ChildSignals signals;
    if (posix_spawnp(&pid, "xdg-open", nullptr, signals.attributes(), argv, environ) != 0) return;
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace platform
