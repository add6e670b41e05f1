#include "platform/runtime.h"

#include <SDL.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "platform/audio_mixer.h"
#include "platform/control.h"
#include "platform/form.h"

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
}  // namespace

Runtime::Runtime(RuntimeOptions opts) : opts_(opts), loop_(opts.headless && !opts.real_clock) {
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

    frame_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);

    if (!opts_.headless) {
        open_window();
        wake_event_ = SDL_RegisterEvents(1);
        loop_.wake = [ev = wake_event_] {
            SDL_Event e{};
            e.type = ev;
            SDL_PushEvent(&e);
        };
    }
    loop_.input_pump = [this](double timeout) {
        check_shown();
        return pump(timeout);
    };
    loop_.after_events = [this] {
        if (!opts_.headless) present();
    };
}

Runtime::~Runtime() {
    loop_.input_pump = nullptr;
    loop_.wake = nullptr;
    loop_.after_events = nullptr;
    close_window();
    if (!opts_.headless) {
        // The sound device's thread stops before the video system goes.
        AudioMixer::close_shared();
        SDL_Quit();
    }
    // Forms that outlive their runtime are left without one.
    for (Form* f : std::vector<Form*>(attached_)) f->detach();
    if (frame_) cairo_surface_destroy(frame_);
}

void Runtime::shut_down_for_exit() {
    loop_.input_pump = nullptr;
    loop_.wake = nullptr;
    loop_.after_events = nullptr;
    AudioMixer::close_shared();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Runtime::close_window() {
    if (texture_) SDL_DestroyTexture(static_cast<SDL_Texture*>(texture_));
    if (renderer_) SDL_DestroyRenderer(static_cast<SDL_Renderer*>(renderer_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    texture_ = renderer_ = window_ = nullptr;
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

void Runtime::open_window() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Full screen covers the display from its corner at the display's size, so
    // that without a window manager (which would make it full screen) the
    // window still covers everything.
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = width_, h = height_;
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!opts_.windowed) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
            x = bounds.x, y = bounds.y, w = bounds.w, h = bounds.h;
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    }
    // The window is made once, ready for OpenGL unless the user chose a renderer
    // (SDL_RENDER_DRIVER): OpenGL is kept only where a real GPU runs it.
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool try_gl = !(forced && *forced) && render_driver_index("opengl") >= 0;
    SDL_Window* win = SDL_CreateWindow("guida", x, y, w, h, flags | (try_gl ? SDL_WINDOW_OPENGL : 0));
    if (!win && try_gl) {
        try_gl = false;
        win = SDL_CreateWindow("guida", x, y, w, h, flags);
    }
    if (!win) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    window_ = win;

    SDL_Renderer* ren = nullptr;
    if (forced && *forced) {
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
    if (!ren) {
        // Straight into the window's own buffer (no GL texture in between).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    }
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
    if (!win || !ren) return;
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(ren, &ow, &oh);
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
    dirty_ = true;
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
    hide_form(f);
    forms_.push_back(f);
    dirty_ = true;
}

void Runtime::hide_form(Form* f) {
    auto it = std::find(forms_.begin(), forms_.end(), f);
    if (it != forms_.end()) forms_.erase(it);
    if (captured_ && captured_->form() == f) captured_ = nullptr;
    dirty_ = true;
}

void Runtime::set_window_caption(const std::string& caption) {
    if (window_) SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), caption.c_str());
}

void Runtime::forget(const Control* c) {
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
    dirty_ = true;
    switch (kind) {
        case kMove:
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
    if (takes_keys(focus_, forms_) && focus_->on_key(key_code, shift)) return;
    if (!forms_.empty() && forms_.back()->KeyDown) forms_.back()->KeyDown(key_code, shift);
}
void Runtime::text_input(const std::string& utf8) {
    if (takes_keys(focus_, forms_)) focus_->on_text(utf8);
}
void Runtime::key_up(int key_code, int shift) {
    if (!forms_.empty() && forms_.back()->KeyUp) forms_.back()->KeyUp(key_code, shift);
}

void Runtime::update_cursor() {
    Form* f = forms_.empty() ? nullptr : forms_.back();
    const CursorData* want = nullptr;
    if (f && f->MousePointer == kPointerCustom && f->MouseIcon) want = f->MouseIcon.get();
    // A control with a pointer of its own shows it over the form's.
    const Control* under = captured_ ? captured_ : control_at(px_, py_);
    if (under && under != f && under->mouse_pointer() != kPointerDefault)
        if (const CursorData* own = system_cursor(under->mouse_pointer())) want = own;
    if (want == cursor_shown_) return;
    cursor_shown_ = want;
    if (opts_.headless) return;
    if (want && want->sdl_cursor)
        SDL_SetCursor(static_cast<SDL_Cursor*>(want->sdl_cursor));
    else
        SDL_SetCursor(SDL_GetDefaultCursor());
}

namespace {
void paint_tree(cairo_t* cr, Control* c) {
    if (!c->Visible) return;
    cairo_save(cr);
    cairo_translate(cr, c->Left / double(kTwipsPerPixel), c->Top / double(kTwipsPerPixel));
    cairo_save(cr);
    c->paint(cr);
    cairo_restore(cr);
    if (!c->children().empty()) {
        if (c->container()) {  // a form's children may lie anywhere on the screen
            cairo_rectangle(cr, 0, 0, c->Width / double(kTwipsPerPixel), c->Height / double(kTwipsPerPixel));
            cairo_clip(cr);
        }
        // Copy: a paint may not change the list, but be safe against it.
        std::vector<Control*> kids = c->children();
        for (Control* k : kids) paint_tree(cr, k);
    }
    cairo_restore(cr);
}
}  // namespace

cairo_surface_t* Runtime::render() {
    cairo_t* cr = cairo_create(frame_);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    std::vector<Form*> fs = forms_;
    for (Form* f : fs) paint_tree(cr, f);
    cairo_destroy(cr);
    cairo_surface_flush(frame_);
    dirty_ = false;
    return frame_;
}

bool Runtime::save_screenshot(const std::string& png_path) {
    render();
    return cairo_surface_write_to_png(frame_, png_path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void Runtime::present() {
    render();
    if (!renderer_) return;
    auto* ren = static_cast<SDL_Renderer*>(renderer_);
    auto* tex = static_cast<SDL_Texture*>(texture_);
    SDL_UpdateTexture(tex, nullptr, cairo_image_surface_get_data(frame_), cairo_image_surface_get_stride(frame_));
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    SDL_Rect dst{frame_rect_[0], frame_rect_[1], frame_rect_[2], frame_rect_[3]};
    SDL_RenderCopy(ren, tex, nullptr, &dst);
    SDL_RenderPresent(ren);
}

bool Runtime::pump(double timeout) {
    bool did = false;
    SDL_Event e;
    int got = timeout > 0 ? SDL_WaitEventTimeout(&e, std::max(1, int(timeout * 1000))) : SDL_PollEvent(&e);
    while (got) {
        did = true;
        switch (e.type) {
            case SDL_QUIT:
                loop_.request_quit();
                break;
            case SDL_MOUSEMOTION: {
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
                dirty_ = true;
                break;
            default:
                break;
        }
        got = SDL_PollEvent(&e);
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
