#include "platform/runtime.h"

#include <SDL.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <thread>

#include "platform/audio_mixer.h"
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

enum { kMove, kDown, kUp };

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
    width_ = 640, height_ = 480;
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
        input_wait_ = InputWait::for_window(window_);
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
        SDL_DisplayMode mode;
        const int hz = SDL_GetWindowDisplayMode(static_cast<SDL_Window*>(window_), &mode) == 0 ? mode.refresh_rate : 0;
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

void Runtime::close_window() {
    x_presenter_.reset();
    if (texture_) SDL_DestroyTexture(static_cast<SDL_Texture*>(texture_));
    if (renderer_) SDL_DestroyRenderer(static_cast<SDL_Renderer*>(renderer_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (arrow_cursor_) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(static_cast<SDL_Cursor*>(arrow_cursor_));
    }
    texture_ = renderer_ = window_ = arrow_cursor_ = nullptr;
}

namespace {
// The name of the GL implementation behind the current context, or empty.
std::string gl_renderer_name() {
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get) return {};
    const unsigned char* s = get(0x1F01);  // GL_RENDERER
    return s ? reinterpret_cast<const char*>(s) : std::string();
}

int render_driver_index(const char* name) {
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0) return i;
    }
    return -1;
}
}  // namespace

bool is_software_gl(const std::string& gl_renderer) {
    std::string r = gl_renderer;
    for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swr "})
        if (r.find(soft) != std::string::npos) return true;
    return false;
}

namespace {
bool file_exists(const char* path) { return access(path, F_OK) == 0; }

// True when the display draws OpenGL on a graphics processor: an X server
// that offers direct rendering (DRI3, DRI2) or the vendor's own GLX, or a
// Wayland desktop on a machine with a render node. A virtual X server (Xvfb,
// a remote desktop) draws OpenGL in software, and loading that stack costs
// more time and memory than it saves. GUIDA_RENDERER=gl or =software decides instead.
bool display_has_gpu() {
    if (const char* r = std::getenv("GUIDA_RENDERER"); r && *r) return std::strcmp(r, "gl") == 0;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "wayland") == 0) return file_exists("/dev/dri/renderD128");
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    // Direct rendering needs a graphics device on this machine: without one
    // the X server is not asked (a connection of its own costs start-up time).
    if (!file_exists("/dev/dri") && !file_exists("/dev/nvidiactl")) return false;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return false;
    }
    bool gpu = false;
    const char* names[] = {"DRI3", "DRI2", "NV-GLX"};
    xcb_query_extension_cookie_t cookies[3];
    for (int i = 0; i < 3; ++i) cookies[i] = xcb_query_extension(c, uint16_t(std::strlen(names[i])), names[i]);
    for (auto& cookie : cookies) {
        xcb_query_extension_reply_t* r = xcb_query_extension_reply(c, cookie, nullptr);
        if (r && r->present) gpu = true;
        std::free(r);
    }
    xcb_disconnect(c);
    return gpu;
}

// True unless the X display is known to run without a window manager (no
// window named by the root's _NET_SUPPORTING_WM_CHECK). Without one, SDL's
// full-screen request waits for an answer that nobody gives; a borderless
// window at the display's bounds covers the screen at once.
bool window_manager_may_run() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return true;
    int screen_no = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen_no);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return true;
    }
    bool runs = true;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; it.rem > 0 && i < screen_no; ++i) xcb_screen_next(&it);
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(sizeof name - 1), name), nullptr);
    if (it.rem > 0 && atom) {
        if (atom->atom == XCB_ATOM_NONE) {
            runs = false;
        } else {
            xcb_get_property_reply_t* prop = xcb_get_property_reply(
                c, xcb_get_property(c, 0, it.data->root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            runs = prop && xcb_get_property_value_length(prop) >= 4;
            std::free(prop);
        }
    }
    std::free(atom);
    xcb_disconnect(c);
    return runs;
}

bool xrgb_surface(const SDL_Surface* s) {
    return s && s->format->BytesPerPixel == 4 && s->format->Rmask == 0xFF0000u && s->format->Gmask == 0xFF00u &&
           s->format->Bmask == 0xFFu;
}
}  // namespace

void Runtime::open_window() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Full screen covers the display from its corner at the display's size, so
    // that without a window manager (which would make it full screen) the
    // window still covers everything.
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = width_, h = height_;
    // Hidden until a frame has something to show (end_turn): a plain black
    // window is never put up while the guide starts.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!opts_.windowed) {
        SDL_Rect bounds;
        const bool bounded = SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0;
        if (bounded) x = bounds.x, y = bounds.y, w = bounds.w, h = bounds.h;
        flags |= SDL_WINDOW_BORDERLESS;
        if (!bounded || window_manager_may_run()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    } else {
        // The user may make it larger or maximise it: the frame follows, its aspect kept.
        flags |= SDL_WINDOW_RESIZABLE;
    }
    // The window is made once, with the flags of the way it is drawn: OpenGL
    // where a graphics processor runs it; otherwise the window's own pixel
    // buffer, written only where the frame changed. A renderer the user chose
    // (SDL_RENDER_DRIVER) is used as it is.
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool user_choice = forced && *forced;
    bool try_gl = !user_choice && render_driver_index("opengl") >= 0 && display_has_gpu();
    SDL_Window* win = SDL_CreateWindow("guida", x, y, w, h, flags | (try_gl ? SDL_WINDOW_OPENGL : 0));
    if (!win && try_gl) {
        try_gl = false;
        win = SDL_CreateWindow("guida", x, y, w, h, flags);
    }
    if (!win) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    window_ = win;
    window_held_ = true;
    // The usual arrow: SDL's default leaves the window to the root window's
    // pointer, which without a window manager is the X server's cross.
    if (SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW)) {
        arrow_cursor_ = arrow;
        SDL_SetCursor(arrow);
    }

    SDL_Renderer* ren = nullptr;
    if (user_choice) {
        ren = SDL_CreateRenderer(win, -1, 0);
    } else if (try_gl) {
        ren = SDL_CreateRenderer(win, render_driver_index("opengl"), SDL_RENDERER_ACCELERATED);
        if (ren) {
            renderer_name_ = gl_renderer_name();
            if (is_software_gl(renderer_name_)) {
                SDL_DestroyRenderer(ren);
                ren = nullptr;
            }
        }
    }
    // On an X display the server scales the frame into the window: the
    // program holds no buffer of the window's size.
    if (!ren && !try_gl && !user_choice) {
        x_presenter_ = XPresenter::for_window(win, width_, height_);
        if (x_presenter_) {
            renderer_kind_ = "xrender";
            read_drawable_size();
            return;
        }
    }
    // The window's own buffer, never through a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!ren && !try_gl && !user_choice) {
        if (xrgb_surface(SDL_GetWindowSurface(win))) {
            window_surface_ = true;
            renderer_kind_ = "window";
            read_drawable_size();
            return;
        }
    }
    if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!ren) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    renderer_ = ren;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(ren, &info) == 0) renderer_kind_ = info.name;
    texture_ = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    read_drawable_size();
}

void Runtime::read_drawable_size() {
    auto* win = static_cast<SDL_Window*>(window_);
    auto* ren = static_cast<SDL_Renderer*>(renderer_);
    if (!win || (!ren && !window_surface_ && !x_presenter_)) return;
    int ow = 0, oh = 0, ww = 0, wh = 0;
    if (ren) {
        SDL_GetRendererOutputSize(ren, &ow, &oh);
    } else if (x_presenter_) {
        SDL_GetWindowSizeInPixels(win, &ow, &oh);
    } else if (SDL_Surface* ws = SDL_GetWindowSurface(win)) {
        ow = ws->w, oh = ws->h;
    }
    SDL_GetWindowSize(win, &ww, &wh);
    if (ow <= 0 || oh <= 0) ow = ww, oh = wh;
    output_w_ = ow, output_h_ = oh;
    // Window points to drawable pixels (more than 1 on a high-density display).
    points_to_px_x_ = ww > 0 ? double(ow) / ww : 1.0;
    points_to_px_y_ = wh > 0 ? double(oh) / wh : 1.0;
    // The frame keeps its aspect, centred, black around it.
    double scale = std::min(double(ow) / width_, double(oh) / height_);
    if (scale <= 0) scale = 1.0;
    int dw = int(std::lround(width_ * scale)), dh = int(std::lround(height_ * scale));
    frame_rect_[0] = (ow - dw) / 2, frame_rect_[1] = (oh - dh) / 2, frame_rect_[2] = dw, frame_rect_[3] = dh;
    if (x_presenter_) x_presenter_->place(ow, oh, frame_rect_[0], frame_rect_[1], dw, dh);
    // The window's buffer is made anew at its new size; it takes the whole frame.
    surface_fresh_ = true;
    invalidate();
}

void Runtime::window_to_screen(double wx, double wy, double& sx, double& sy) const {
    if (!window_ || frame_rect_[2] <= 0 || frame_rect_[3] <= 0) {
        sx = wx, sy = wy;
        return;
    }
    double px = wx * points_to_px_x_, py = wy * points_to_px_y_;
    sx = (px - frame_rect_[0]) * width_ / frame_rect_[2];
    sy = (py - frame_rect_[1]) * height_ / frame_rect_[3];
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

void Runtime::set_window_caption(const std::string& caption) {
    if (window_) SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), caption.c_str());
}

void Runtime::forget(const Control* c) {
    // What the control showed goes with it.
    unpaint(const_cast<Control*>(c));
    if (hover_control_ == c) hover_control_ = nullptr;
    if (captured_ == c) captured_ = nullptr;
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

Form* Runtime::form_at(double x, double y) const {
    // A form shown over the others (a modal box) takes every pointer event.
    if (forms_.empty()) return nullptr;
    Form* top = forms_.back();
    (void)x, (void)y;
    return top;
}

namespace {
Control* hit_in(Control* c, double x, double y) {
    // x, y in pixels relative to c. Children on top are tested first.
    const auto& kids = c->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Control* k = *it;
        if (!k->Visible) continue;
        double kx = x - k->Left / double(kTwipsPerPixel);
        double ky = y - k->Top / double(kTwipsPerPixel);
        if (!k->hit(kx, ky)) continue;
        if (Control* deeper = hit_in(k, kx, ky)) return deeper;
        if (k->passes_pointer()) continue;
        return k;
    }
    return nullptr;
}
}  // namespace

Control* Runtime::control_at(double x, double y) const {
    Form* f = form_at(x, y);
    if (!f) return nullptr;
    double fx = x - f->Left / double(kTwipsPerPixel);
    double fy = y - f->Top / double(kTwipsPerPixel);
    if (Control* c = hit_in(f, fx, fy)) return c;
    return f;
}

void Runtime::dispatch_mouse(int kind, double x, double y, int button) {
    px_ = x, py_ = y;
    Control* target = captured_ ? captured_ : control_at(x, y);
    if (kind == kDown && !captured_) captured_ = target;
    if (!target) return;
    Form* f = target->form();
    double ox = target->form_x_px() + (f ? f->Left / double(kTwipsPerPixel) : 0);
    double oy = target->form_y_px() + (f ? f->Top / double(kTwipsPerPixel) : 0);
    float tx = float((x - ox) * kTwipsPerPixel);
    float ty = float((y - oy) * kTwipsPerPixel);
    switch (kind) {
        case kMove:
            hover_control_ = target;
            hover_key_ = target->painted.key;
            target->on_pointer(x - ox, y - oy);
            if (target->Enabled && target->MouseMove) target->MouseMove(buttons_, 0, tx, ty);
            update_cursor();
            break;
        case kDown:
            buttons_ |= button;
            if (target->Enabled) target->on_pointer_button(true, button, x - ox, y - oy);
            if (target->Enabled && target->MouseDown) target->MouseDown(button, 0, tx, ty);
            break;
        case kUp: {
            buttons_ &= ~button;
            Control* was_captured = captured_;
            captured_ = nullptr;
            if (target->Enabled) target->on_pointer_button(false, button, x - ox, y - oy);
            if (target->Enabled && target->MouseUp) target->MouseUp(button, 0, tx, ty);
            // Click: released over the control that took the press.
            if (was_captured == target && button == kLeftButton && control_at(x, y) == target && target->Enabled &&
                target->Click)
                target->Click();
            break;
        }
    }
}

void Runtime::pointer_move(double x, double y) { dispatch_mouse(kMove, x, y, 0); }
void Runtime::pointer_down(double x, double y, int button) { dispatch_mouse(kDown, x, y, button); }
void Runtime::pointer_up(double x, double y, int button) { dispatch_mouse(kUp, x, y, button); }

namespace {
// The focused control takes the keyboard while it is shown and enabled on the top form.
bool takes_keys(Control* focus, const std::vector<Form*>& forms) {
    return focus && !forms.empty() && focus->form() == forms.back() && focus->shown() && focus->Enabled;
}
}  // namespace

void Runtime::key_down(int key_code, int shift) {
    Form* top = forms_.empty() ? nullptr : forms_.back();
    const bool preview = top && top->KeyPreview;
    if (preview && top->KeyDown) top->KeyDown(key_code, shift);
    if (takes_keys(focus_, forms_) && focus_->on_key(key_code, shift)) return;
    if (!preview && !forms_.empty() && forms_.back()->KeyDown) forms_.back()->KeyDown(key_code, shift);
}
void Runtime::text_input(const std::string& utf8) {
    if (takes_keys(focus_, forms_)) focus_->on_text(utf8);
}
void Runtime::key_up(int key_code, int shift) {
    if (!forms_.empty() && forms_.back()->KeyUp) forms_.back()->KeyUp(key_code, shift);
}

void Runtime::begin_busy() {
    ++busy_;
    update_cursor();
    end_turn();
}

void Runtime::end_busy() {
    if (busy_ > 0) --busy_;
    update_cursor();
}

void Runtime::update_cursor() {
    Form* f = forms_.empty() ? nullptr : forms_.back();
    const CursorData* want = nullptr;
    if (f && f->MousePointer == kPointerCustom && f->MouseIcon) want = f->MouseIcon.get();
    // A control with a pointer of its own shows it over the form's.
    const Control* under = captured_ ? captured_ : control_at(px_, py_);
    if (under && under != f && under->mouse_pointer() != kPointerDefault)
        if (const CursorData* own = system_cursor(under->mouse_pointer())) want = own;
    if (busy_ > 0) want = system_cursor(kPointerBusy);
    if (want == cursor_shown_) return;
    cursor_shown_ = want;
    if (opts_.headless) return;
    if (want && want->sdl_cursor)
        SDL_SetCursor(static_cast<SDL_Cursor*>(want->sdl_cursor));
    else
        SDL_SetCursor(arrow_cursor_ ? static_cast<SDL_Cursor*>(arrow_cursor_) : SDL_GetDefaultCursor());
}

// ---- Painting: only what changed ----
//
// At the end of each turn of the loop the controls on show are compared with
// what was painted of them (their area on the screen and their paint key).
// Every area that changed is marked; the frame is painted again inside the
// marked area only (clipped), and only that part goes to the window. A turn
// in which nothing changed on screen paints and presents nothing.

namespace {
double px_of(int32_t twips) { return twips / double(kTwipsPerPixel); }

bool overlaps(const Control::Painted& p, const cairo_region_t* area) {
    if (!p.on) return false;
    cairo_rectangle_int_t r{p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0};
    return cairo_region_contains_rectangle(area, &r) != CAIRO_REGION_OVERLAP_OUT;
}

// Paints c and what it holds. With an area, controls outside it are passed
// over (the clip would discard what they paint).
void paint_tree(cairo_t* cr, Control* c, const cairo_region_t* area) {
    if (!c->Visible) return;
    const bool is_form = c->container() == nullptr;
    const bool inside = !area || overlaps(c->painted, area);
    // A control clips what it holds to itself: outside the area, none of it shows.
    if (!inside && !is_form) return;
    cairo_save(cr);
    cairo_translate(cr, px_of(c->Left), px_of(c->Top));
    if (inside) {
        cairo_save(cr);
        double x0, y0, x1, y1;
        c->paint_bounds(x0, y0, x1, y1);
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(cr);
        c->paint(cr);
        cairo_restore(cr);
    }
    if (!c->children().empty()) {
        if (!is_form) {  // a form's children may lie anywhere on the screen
            cairo_rectangle(cr, 0, 0, px_of(c->Width), px_of(c->Height));
            cairo_clip(cr);
        }
        // Copy: a paint may not change the list, but be safe against it.
        std::vector<Control*> kids = c->children();
        for (Control* k : kids) paint_tree(cr, k, area);
    }
    cairo_restore(cr);
}
}  // namespace

void Runtime::invalidate() {
    cairo_rectangle_int_t all{0, 0, width_, height_};
    cairo_region_union_rectangle(damage_, &all);
}

void Runtime::damage(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, width_), y1 = std::min(y1, height_);
    if (x1 <= x0 || y1 <= y0) return;
    cairo_rectangle_int_t r{x0, y0, x1 - x0, y1 - y0};
    cairo_region_union_rectangle(damage_, &r);
}

void Runtime::unpaint(Control* c) {
    Control::Painted& p = c->painted;
    if (p.on) damage(p.x0, p.y0, p.x1, p.y1);
    p.on = false;
    for (Control* k : c->children())
        if (k->painted.on) unpaint(k);
}

void Runtime::sync_control(Control* c, double ox, double oy, bool parent_shown) {
    Control::Painted& p = c->painted;
    if (!parent_shown || !c->Visible) {
        // Gone from the screen: what it showed is painted over.
        if (p.on) unpaint(c);
        return;
    }
    PaintKey k;
    c->paint_key(k);  // first: it may bring the size up to date
    const double x = ox + px_of(c->Left), y = oy + px_of(c->Top);
    k.add(x), k.add(y), k.add(c->Width), k.add(c->Height);
    double bx0, by0, bx1, by1;
    c->paint_bounds(bx0, by0, bx1, by1);
    Control::Painted now;
    now.x0 = std::max(0, int(std::floor(x + bx0)));
    now.y0 = std::max(0, int(std::floor(y + by0)));
    now.x1 = std::min(width_, int(std::ceil(x + bx1)));
    now.y1 = std::min(height_, int(std::ceil(y + by1)));
    now.on = now.x1 > now.x0 && now.y1 > now.y0;
    now.key = k.value();
    if (now.on != p.on || now.key != p.key || now.x0 != p.x0 || now.y0 != p.y0 || now.x1 != p.x1 || now.y1 != p.y1) {
        if (p.on) damage(p.x0, p.y0, p.x1, p.y1);
        if (now.on) damage(now.x0, now.y0, now.x1, now.y1);
        p = now;
    }
    for (Control* kid : c->children()) sync_control(kid, x, y, true);
}

void Runtime::sync_damage() {
    // The form itself sits at its own place on the screen.
    for (Form* f : forms_) sync_control(f, 0, 0, true);
}

bool Runtime::paint_damage() {
    if (cairo_region_is_empty(damage_)) return false;
    cairo_t* cr = cairo_create(frame_);
    for (int i = 0, n = cairo_region_num_rectangles(damage_); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(damage_, i, &r);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    std::vector<Form*> fs = forms_;
    for (Form* f : fs) paint_tree(cr, f, damage_);
    cairo_destroy(cr);
    cairo_surface_flush(frame_);
    return true;
}

cairo_surface_t* Runtime::render() {
    sync_damage();
    paint_damage();
    cairo_region_destroy(damage_);
    damage_ = cairo_region_create();
    return frame_;
}

void Runtime::render_full(cairo_surface_t* out) {
    cairo_t* cr = cairo_create(out);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    std::vector<Form*> fs = forms_;
    for (Form* f : fs) paint_tree(cr, f, nullptr);
    cairo_destroy(cr);
    cairo_surface_flush(out);
}

bool Runtime::save_screenshot(const std::string& png_path) {
    render();
    if (opts_.check_frames) {
        // The frame painted bit by bit must equal one painted afresh.
        cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
        render_full(whole);
        const unsigned char* a = cairo_image_surface_get_data(frame_);
        const unsigned char* b = cairo_image_surface_get_data(whole);
        const int stride = cairo_image_surface_get_stride(frame_);
        int bad = 0, bx = 0, by = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                uint32_t pa, pb;
                std::memcpy(&pa, a + y * stride + 4 * x, 4);
                std::memcpy(&pb, b + y * stride + 4 * x, 4);
                if ((pa & 0xFFFFFF) != (pb & 0xFFFFFF) && bad++ == 0) bx = x, by = y;
            }
        if (bad) {
            std::string whole_path = png_path + ".whole.png";
            cairo_surface_write_to_png(frame_, png_path.c_str());
            cairo_surface_write_to_png(whole, whole_path.c_str());
            std::fprintf(
                stderr,
                "guida: the frame painted by parts differs from a whole one in %d pixels, first at %d,%d (%s, %s)\n",
                bad, bx, by, png_path.c_str(), whole_path.c_str());
            std::abort();
        }
        cairo_surface_destroy(whole);
    }
    return cairo_surface_write_to_png(frame_, png_path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void Runtime::end_turn() {
    if (!window_ && !opts_.paint_frames) return;
    sync_damage();
    if (cairo_region_is_empty(damage_)) return;
    // One frame per display refresh at most: what changes before the next
    // one is due waits for it and is painted with it.
    if (frame_interval_ > 0) {
        const double now = loop_.now();
        const double due = last_frame_at_ + frame_interval_;
        if (last_frame_at_ >= 0 && now < due) {
            if (!frame_scheduled_) {
                frame_scheduled_ = true;
                loop_.schedule_at(due, [this] { frame_scheduled_ = false; });
            }
            return;
        }
        // Frames keep to the refresh's beat while they come one after another.
        last_frame_at_ = last_frame_at_ >= 0 && now < due + frame_interval_ ? due : now;
    }
    {
        cairo_region_t* area = damage_;
        paint_damage();
        damage_ = cairo_region_create();
        cairo_rectangle_int_t ext;
        cairo_region_get_extents(area, &ext);
        if (window_held_) {
            // Painted, not presented: the window comes up with a frame that
            // shows something, or when the hold has lasted long enough.
            if (!hold_ended_ && !frame_shows_something(ext)) {
                if (!hold_limit_set_) {
                    hold_limit_set_ = true;
                    loop_.schedule_in(kWindowHoldLimit, [this] {
                        hold_ended_ = true;
                        if (window_held_) invalidate();
                    });
                }
                cairo_region_destroy(area);
                return;
            }
            cairo_region_destroy(area);
            ext = cairo_rectangle_int_t{0, 0, width_, height_};
            area = cairo_region_create_rectangle(&ext);
            show_window();
        }
        last_area_ = PixelRect{ext.x, ext.y, ext.width, ext.height};
        ++frames_presented_;
        if (window_) present(area);
        repoint_if_changed();
        cairo_region_destroy(area);
        if (frame_log_) {
            timespec ts;
            clock_gettime(CLOCK_REALTIME, &ts);
            std::fprintf(frame_log_, "%lld %d %d %d %d\n", ts.tv_sec * 1000000000LL + ts.tv_nsec, ext.x, ext.y,
                         ext.width, ext.height);
            std::fflush(frame_log_);
        }
    }
}

// As the desktop does when what lies under a resting pointer changes (a new
// screen, a picture that came in), the control found under the pointer is
// told of the pointer there, so that a click without a move reaches it as
// it would after a move. At most once in a few hundredths of a second, so
// that something that changes under the pointer at every frame (a clip) is
// not told at every frame.
void Runtime::repoint_if_changed() {
    if (px_ < 0 || py_ < 0 || px_ >= width_ || py_ >= height_ || buttons_ || captured_ || repoint_scheduled_ ||
        !pointer_in_window_)
        return;
    const Control* under = control_at(px_, py_);
    if (!under || (under == hover_control_ && under->painted.key == hover_key_)) return;
    constexpr double kRepointGap = 0.03;
    double now = loop_.now();
    double at = last_repoint_ < 0 ? now : std::max(now, last_repoint_ + kRepointGap);
    repoint_scheduled_ = true;
    auto repoint = [this] {
        repoint_scheduled_ = false;
        last_repoint_ = loop_.now();
        if (px_ < 0 || buttons_ || captured_ || !pointer_in_window_) return;
        const Control* under = control_at(px_, py_);
        if (!under || (under == hover_control_ && under->painted.key == hover_key_)) return;
        pointer_move(px_, py_);
    };
    if (at <= now)
        loop_.post(repoint);
    else
        loop_.schedule_at(at, repoint);
}

void Runtime::repoint() {
    // As repoint_if_changed: only where frames are presented (a window, or tests that paint them).
    if (!window_ && !opts_.paint_frames) return;
    if (px_ < 0 || py_ < 0 || px_ >= width_ || py_ >= height_ || buttons_ || captured_ || !pointer_in_window_) return;
    loop_.post([this] {
        if (px_ < 0 || buttons_ || captured_ || !pointer_in_window_) return;
        pointer_move(px_, py_);
    });
}

// ---- Presenting ----

bool Runtime::frame_shows_something(const cairo_rectangle_int_t& r) const {
    const unsigned char* data = cairo_image_surface_get_data(frame_);
    const int stride = cairo_image_surface_get_stride(frame_);
    for (int y = r.y; y < r.y + r.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride)) + r.x;
        for (int x = 0; x < r.width; ++x)
            if (row[x] & 0xFFFFFFu) return true;
    }
    return false;
}

void Runtime::show_window() {
    window_held_ = false;
    surface_fresh_ = true;
    SDL_ShowWindow(static_cast<SDL_Window*>(window_));
}

// Copies the frame's pixels inside src (frame pixels) to the window's buffer,
// scaled to the frame's place in the window.
PixelRect Runtime::scale_into_window(const PixelRect& src) {
    auto* ws = SDL_GetWindowSurface(static_cast<SDL_Window*>(window_));
    if (!ws) return PixelRect{};
    const int fx = frame_rect_[0], fy = frame_rect_[1], fw = frame_rect_[2], fh = frame_rect_[3];
    if (fw <= 0 || fh <= 0 || fx < 0 || fy < 0) return PixelRect{};
    scaler_.set_sizes(width_, height_, fw, fh);
    int x0, y0, x1, y1;
    scaler_.dest_area(src.x, src.y, src.w, src.h, x0, y0, x1, y1);
    x1 = std::min(x1, ws->w - fx), y1 = std::min(y1, ws->h - fy);
    if (x1 <= x0 || y1 <= y0) return PixelRect{};
    if (SDL_MUSTLOCK(ws)) SDL_LockSurface(ws);
    auto* out = static_cast<unsigned char*>(ws->pixels) + size_t(fy) * size_t(ws->pitch) + size_t(fx) * 4;
    scaler_.scale(cairo_image_surface_get_data(frame_), cairo_image_surface_get_stride(frame_), out, ws->pitch, x0, y0,
                  x1, y1);
    if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
    return PixelRect{fx + x0, fy + y0, x1 - x0, y1 - y0};
}

void Runtime::present(const cairo_region_t* area) {
    if (x_presenter_) {
        x_presenter_->present(frame_, area, surface_fresh_);
        surface_fresh_ = false;
        return;
    }
    if (window_surface_) {
        auto* win = static_cast<SDL_Window*>(window_);
        SDL_Surface* ws = SDL_GetWindowSurface(win);
        if (!ws) return;
        std::vector<SDL_Rect> rects;
        if (surface_fresh_) {
            // A new buffer: black around the frame, then the whole frame.
            SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));
            scale_into_window(PixelRect{0, 0, width_, height_});
            SDL_UpdateWindowSurface(win);
            surface_fresh_ = false;
            return;
        }
        const int n = cairo_region_num_rectangles(area);
        auto send = [&](const cairo_rectangle_int_t& r) {
            PixelRect out = scale_into_window(PixelRect{r.x, r.y, r.width, r.height});
            if (!out.empty()) rects.push_back(SDL_Rect{out.x, out.y, out.w, out.h});
        };
        if (n > 16) {
            cairo_rectangle_int_t ext;
            cairo_region_get_extents(area, &ext);
            send(ext);
        } else {
            for (int i = 0; i < n; ++i) {
                cairo_rectangle_int_t r;
                cairo_region_get_rectangle(area, i, &r);
                send(r);
            }
        }
        if (!rects.empty()) SDL_UpdateWindowSurfaceRects(win, rects.data(), int(rects.size()));
        return;
    }
    if (!renderer_) return;
    auto* ren = static_cast<SDL_Renderer*>(renderer_);
    auto* tex = static_cast<SDL_Texture*>(texture_);
    cairo_rectangle_int_t ext;
    cairo_region_get_extents(area, &ext);
    SDL_Rect up{ext.x, ext.y, ext.width, ext.height};
    const unsigned char* data = cairo_image_surface_get_data(frame_);
    const int stride = cairo_image_surface_get_stride(frame_);
    SDL_UpdateTexture(tex, &up, data + size_t(ext.y) * stride + size_t(ext.x) * 4, stride);
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    SDL_Rect dst{frame_rect_[0], frame_rect_[1], frame_rect_[2], frame_rect_[3]};
    SDL_RenderCopy(ren, tex, nullptr, &dst);
    SDL_RenderPresent(ren);
}

bool Runtime::pump(double timeout) {
    bool did = false;
    SDL_Event e;
    // With a wait of our own, what the display sent is taken in once, then
    // handed out from SDL's queue: each SDL_PollEvent would read the display
    // connection again.
    auto next = [&] {
        return input_wait_ ? SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0
                           : SDL_PollEvent(&e) != 0;
    };
    bool got;
    if (input_wait_) {
        if (timeout > 0) input_wait_->wait(timeout);
        SDL_PumpEvents();
        got = next();
    } else {
        got = timeout > 0 ? SDL_WaitEventTimeout(&e, std::max(1, int(timeout * 1000))) != 0 : next();
    }
    while (got) {
        did = true;
        switch (e.type) {
            case SDL_QUIT:
                loop_.request_quit();
                if (on_window_closed) on_window_closed();
                break;
            case SDL_MOUSEMOTION: {
                pointer_in_window_ = true;
                if (input_wait_) input_wait_->pointer_moved();
                double x, y;
                window_to_screen(e.motion.x, e.motion.y, x, y);
                pointer_move(x, y);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int b = e.button.button == SDL_BUTTON_LEFT    ? kLeftButton
                        : e.button.button == SDL_BUTTON_RIGHT ? kRightButton
                                                              : kMiddleButton;
                double x, y;
                window_to_screen(e.button.x, e.button.y, x, y);
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    pointer_down(x, y, b);
                else
                    pointer_up(x, y, b);
                break;
            }
            case SDL_KEYDOWN:
                key_down(e.key.keysym.sym);
                break;
            case SDL_KEYUP:
                key_up(e.key.keysym.sym);
                break;
            case SDL_TEXTINPUT:
                text_input(e.text.text);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                    read_drawable_size();
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) surface_fresh_ = true, invalidate();
                if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointer_in_window_ = false;
                if (e.window.event == SDL_WINDOWEVENT_ENTER) pointer_in_window_ = true;
                break;
            default:
                break;
        }
        got = next();
    }
    return did;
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
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return;
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace platform
