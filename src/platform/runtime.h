#pragma once
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cursor.h"
#include "platform/desktop_services.h"
#include "platform/event_loop.h"
#include "platform/runtime_scaler.h"

namespace platform {

class Control;
class Form;
class InputWait;
class XPresenter;

// The stage, in pixels: every title is drawn for 640 x 480, centred on a
// larger screen; the logical screen is that size unless asked otherwise.
inline constexpr int kStageWidth = 640, kStageHeight = 480;

struct RuntimeOptions {
    // Tests: SDL's offscreen video and dummy audio drivers and a virtual clock.
    bool headless = false;
    // A headless run that keeps the real clock (tests of what runs on it).
    bool real_clock = false;
    // Logical screen in pixels; 0 takes GUIDA_SCREEN or 640 x 480.
    int screen_width = 0, screen_height = 0;
    // A window instead of full screen (GUIDA_WINDOWED=1 also sets it).
    bool windowed = false;
    // Colour depth of the display: 0 asks the display itself before any
    // window is made (headless: 32 bits, one plane). Tests set 8 to see a
    // 256-colour display.
    int bits_per_pixel = 0;
    int planes = 1;
    // Messages, addresses and pointer pictures go here (tests record them);
    // none: the program's own SystemDesktop.
    DesktopServices* desktop = nullptr;
    // Headless: each turn of the loop paints what changed into the frame, as
    // a window would present it (tests of painting and of the pointer move
    // after a change). Without it the frame is painted when asked for.
    bool paint_frames = false;
    // Every screenshot also paints the whole frame afresh and stops the
    // program with a message when the two differ (tests of the painting of
    // changed areas).
    bool check_frames = false;
    // Frames a second at most (changes that come sooner wait for the next
    // one, painted together); 0: the display's refresh rate with a window,
    // no limit without one.
    double frame_rate = 0;
    // On an X display, pointer motions come on a connection of their own
    // (see InputWait); false takes them from SDL's (tests of that way).
    bool motion_connection = true;
};

// A double click: a second press of the left button on the same form, less
// than kDoubleClickSeconds after the first press and at most
// kDoubleClickPixels (stage pixels) from it either way. That press raises
// DblClick on the control under it, after its MouseDown, and its release raises
// no Click; MouseDown and MouseUp come for every press. A third press begins
// anew.
inline constexpr double kDoubleClickSeconds = 0.5;
inline constexpr double kDoubleClickPixels = 2;

// When a press was made: on the loop's clock, or on the display's own clock
// (milliseconds, wrapping at 2^32), which times the input as the user made it
// however late it is handed out. Two presses on different clocks are never a
// double click.
struct InputTime {
    bool display = false;
    double loop_seconds = 0;
    uint32_t display_ms = 0;
};

// A rectangle of the screen in pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

// True for an http, https or mailto address without control characters.
bool is_openable_address(const std::string& address);

// True when a GL renderer name is a software rasteriser (llvmpipe, softpipe...).
bool is_software_gl(const std::string& gl_renderer);

// The platform of one run: the window, the logical screen and its metrics,
// the event loop, the forms on show, pointer dispatch, cursors, and the
// desktop services. Forms are attached to it; their controls reach it
// through their form.
class Runtime {
public:
    explicit Runtime(RuntimeOptions opts = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    EventLoop& loop() { return loop_; }
    const RuntimeOptions& options() const { return opts_; }

    // Screen metrics.
    int screen_width_px() const { return width_; }
    int screen_height_px() const { return height_; }
    int twips_per_pixel_x() const;
    int twips_per_pixel_y() const;
    int screen_width_twips() const { return width_ * twips_per_pixel_x(); }
    int screen_height_twips() const { return height_ * twips_per_pixel_y(); }
    int bits_per_pixel() const { return opts_.bits_per_pixel; }
    int planes() const { return opts_.planes; }
    // False on a display that cannot show the frame (256 colours or fewer):
    // no window is made there, and a form shown on it is an error. Messages
    // are then shown in a window of the display's own (SystemDesktop).
    bool has_window() const { return window_ != nullptr; }
    bool frame_displayable() const { return opts_.headless || opts_.bits_per_pixel * opts_.planes > 8; }

    // Forms attached to this runtime (Form::attach calls these).
    void attached(Form* f);
    void detached(Form* f);
    // Forms on show, bottom to top.
    void show_form(Form* f);
    void hide_form(Form* f);
    const std::vector<Form*>& forms() const { return forms_; }
    void set_window_caption(const std::string& caption);

    // Pointer input in pixels of the logical screen. A press is timed on the
    // loop's clock (the virtual one of tests): two clicks at one place less
    // than kDoubleClickSeconds apart make a double click.
    void pointer_move(double x, double y);
    void pointer_down(double x, double y, int button = 1);
    void pointer_up(double x, double y, int button = 1);
    void click(double x, double y) {
        pointer_move(x, y);
        pointer_down(x, y);
        pointer_up(x, y);
    }
    void key_down(int key_code, int shift = 0);
    void key_up(int key_code, int shift = 0);
    // Typed text (UTF-8) for the control that has the focus.
    void text_input(const std::string& utf8);
    // The control that takes the keyboard (null: the top form's KeyDown only;
    // a form with KeyPreview sees each key before that control).
    void set_focus(Control* c) { focus_ = c; }
    Control* focus() const { return focus_; }
    double pointer_x() const { return px_; }
    double pointer_y() const { return py_; }
    // The topmost visible control (or form) under a screen point.
    Control* control_at(double x, double y) const;
    // Whether the pointer rests in the window on `c` (the topmost control
    // shown under it), no button held.
    bool pointer_rests_on(const Control* c) const;
    // The control under a resting pointer is told of the pointer again (a move
    // to where it rests), after the current handler: for a window whose
    // answer to the pointer has changed though nothing under it did (input
    // is taken again). Nothing while a button is held or the pointer is out,
    // nor where no frames are presented (headless without paint_frames).
    void repoint();

    // Brings the frame up to date (painting what changed) and returns it
    // (owned by the runtime).
    cairo_surface_t* render();
    bool save_screenshot(const std::string& png_path);
    // Paints the whole frame afresh into `out` (a surface of the screen's size).
    void render_full(cairo_surface_t* out);
    // The whole screen is painted again at the next frame.
    void invalidate();
    // An area of the screen (pixels) is painted again at the next frame.
    void damage(int x0, int y0, int x1, int y1);
    // Frames painted and presented so far (a turn of the loop in which nothing
    // changed on screen presents none), and the bounds of the last one's area.
    int64_t frames_presented() const { return frames_presented_; }
    PixelRect last_frame_area() const { return last_area_; }
    // The wait for the window's input on an X display; null elsewhere.
    const InputWait* input_wait() const { return input_wait_.get(); }

    // A modal message box with one OK button, through the desktop services.
    void message_box(const std::string& text, const std::string& title) { desktop_->show_message(text, title); }
    // Hands an http, https or mailto address to the desktop, which opens it with
    // the program it chooses; any other address is refused. Not reported.
    void open_address(const std::string& address);
    // Loads a .cur pointer picture through the desktop services.
    Cursor load_cursor(const std::string& path) { return desktop_->load_cursor(path); }
    DesktopServices& desktop() { return *desktop_; }

    // Cursors: applies the cursor of the form under the pointer.
    void update_cursor();
    const CursorData* cursor_shown() const { return cursor_shown_; }
    // Work that holds the loop (a print job handed over): the busy pointer
    // shows over every form, and what changed is presented at once, until
    // end_busy(). Nested calls count.
    void begin_busy();
    void end_busy();

    // A control is going away or leaves its form: drop every reference to it
    // and to the controls it holds.
    void forget(const Control* c);

    // Calls c->on_shown() once, before a later pass of the event loop, when c
    // is found shown (visible up to its form). No effect when already watched.
    void watch_shown(Control* c);
    void unwatch_shown(const Control* c);
    // Tells the watched controls that are shown now.
    void check_shown();

    // Ends the program (the run loop returns).
    void quit() { loop_.request_quit(); }
    // When set, called as soon as the window is closed from outside (the
    // window manager's close button or Alt+F4, a termination signal), wherever
    // the guide is at the time; the run loop is asked to end as well.
    std::function<void()> on_window_closed;

    // The window goes at once (the rest of the shutdown follows unseen).
    void close_window();
    // End of the program, after the guide has gone: stops the sound device and
    // its thread. The window is left to the end of the process, which removes
    // it at once, where SDL's own teardown waits on the window manager.
    void shut_down_for_exit();
    // The SDL renderer in use ("opengl", "software", ...) and, when OpenGL was
    // tried, the name of the GL implementation. Empty when headless.
    const std::string& renderer_kind() const { return renderer_kind_; }
    const std::string& gl_renderer() const { return renderer_name_; }
    // Whether the window is on the display. It is made hidden and comes up
    // when the first form is shown, with that form as it stands then (the
    // main window shows itself black, before its loads). True without a
    // window.
    bool window_on_show() const { return !window_held_; }
    // The window's drawable size in pixels, as read back from the window.
    int output_width() const { return output_w_; }
    int output_height() const { return output_h_; }

private:
    void open_window();
    void read_drawable_size();
    // Window coordinates of a pointer event to pixels of the logical screen.
    void window_to_screen(double wx, double wy, double& sx, double& sy) const;
    bool pump(double timeout);
    // A motion of the pointer over the window, in window pixels.
    void window_pointer_moved(double wx, double wy);
    // The end of a turn of the loop: paints and presents what changed, and
    // tells the control under the pointer when what lies there changed.
    void end_turn();
    // Compares what is on show with what was painted and marks what changed.
    void sync_damage();
    void sync_control(Control* c, double ox, double oy, bool parent_shown);
    void unpaint(Control* c);
    // Paints the marked area into the frame; returns false when none.
    bool paint_damage();
    // Black, then every form on it, inside `area` (null: all of them).
    void paint_forms(cairo_t* cr, const cairo_region_t* area);
    void present(const cairo_region_t* area);
    // The hidden window comes up; the next frame presents all of it.
    void show_window();
    // Returns the window rectangle written.
    PixelRect scale_into_window(const PixelRect& src);
    void repoint_if_changed();
    Form* form_at(double x, double y) const;
    void dispatch_mouse(int kind, double x, double y, int button, InputTime at = {});
    void pointer_down_at(double x, double y, int button, InputTime at);
    // Whether a left press at (x, y) on form f at `at` is the second of a
    // double click; notes it as a first press when it is not.
    bool second_press_of_double(const Form* f, double x, double y, InputTime at);

    RuntimeOptions opts_;
    EventLoop loop_;
    int width_ = kStageWidth, height_ = kStageHeight;
    void* window_ = nullptr;        // SDL_Window*
    void* renderer_ = nullptr;      // SDL_Renderer*
    void* texture_ = nullptr;       // SDL_Texture*
    void* arrow_cursor_ = nullptr;  // SDL_Cursor*: the pointer outside controls with one of their own
    cairo_surface_t* frame_ = nullptr;
    std::vector<Form*> forms_;
    std::vector<Form*> attached_;
    double px_ = -1, py_ = -1;
    Control* captured_ = nullptr;  // control that took MouseDown, until MouseUp
    // The left press a double click may begin with (none: form null).
    struct FirstPress {
        const Form* form = nullptr;
        double x = 0, y = 0;
        InputTime at;
    } first_press_;
    bool double_press_held_ = false;  // the left button held is the second press of a double click
    Control* focus_ = nullptr;        // control that takes the keyboard
    int buttons_ = 0;
    cairo_region_t* damage_ = nullptr;  // marked since the last paint
    int64_t frames_presented_ = 0;
    double frame_interval_ = 0;     // seconds between two frames at least (0: none)
    double last_frame_at_ = -1;     // loop time of the last frame presented
    bool frame_scheduled_ = false;  // a turn is due when the next frame may come
    PixelRect last_area_;
    // The window: its own pixel buffer (software) or a renderer (GPU).
    bool window_surface_ = false;
    bool surface_fresh_ = true;  // the window's buffer is new: it gets the whole frame
    bool window_held_ = false;   // the window is made but no form was shown yet
    FrameScaler scaler_;         // the frame to its place in the window buffer
    // On an X display: the server scales the frame into the window (no window buffer here).
    std::unique_ptr<XPresenter> x_presenter_;
    // What lay under the pointer when it last moved (the control and its key).
    const Control* hover_control_ = nullptr;
    uint64_t hover_key_ = 0;
    double last_repoint_ = -1;
    std::FILE* frame_log_ = nullptr;  // GUIDA_FRAME_LOG: one line per frame presented
    bool repoint_scheduled_ = false;
    bool pointer_in_window_ = true;  // false after the pointer left the window
    const CursorData* cursor_shown_ = nullptr;
    int busy_ = 0;  // begin_busy() calls not ended
    std::vector<Control*> shown_watch_;
    uint32_t wake_event_ = 0;
    std::unique_ptr<InputWait> input_wait_;  // on an X display: waits for input without SDL's wait
    std::string renderer_kind_, renderer_name_;
    int output_w_ = 0, output_h_ = 0;
    double points_to_px_x_ = 1.0, points_to_px_y_ = 1.0;
    int frame_rect_[4] = {0, 0, 0, 0};  // where the frame goes in the drawable: x, y, w, h
    std::unique_ptr<DesktopServices> own_desktop_;
    DesktopServices* desktop_ = nullptr;
};

}  // namespace platform
