#include "platform/runtime.h"

#include <SDL.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "platform/control.h"
#include "platform/form.h"

extern char** environ;

namespace platform {

namespace {
Runtime* g_current = nullptr;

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

Runtime::Runtime(RuntimeOptions opts) : opts_(opts), loop_(opts.headless) {
    previous_ = g_current;
    g_current = this;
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
        Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
        if (!opts_.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_Window* win = SDL_CreateWindow("guida", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_, flags);
        if (!win) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
        SDL_Renderer* ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
        if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
        if (!ren) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_RenderSetLogicalSize(ren, width_, height_);
        SDL_Texture* tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        window_ = win, renderer_ = ren, texture_ = tex;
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
    if (texture_) SDL_DestroyTexture(static_cast<SDL_Texture*>(texture_));
    if (renderer_) SDL_DestroyRenderer(static_cast<SDL_Renderer*>(renderer_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (frame_) cairo_surface_destroy(frame_);
    g_current = previous_;
}

Runtime& Runtime::current() {
    if (!g_current) throw std::logic_error("no runtime");
    return *g_current;
}
bool Runtime::has_current() { return g_current != nullptr; }

int Runtime::twips_per_pixel_x() const { return kTwipsPerPixel; }
int Runtime::twips_per_pixel_y() const { return kTwipsPerPixel; }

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
    unwatch_shown(c);
    auto it = std::find(forms_.begin(), forms_.end(), c);
    if (it != forms_.end()) forms_.erase(it);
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

void Runtime::key_down(int key_code, int shift) {
    if (!forms_.empty() && forms_.back()->KeyDown) forms_.back()->KeyDown(key_code, shift);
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
    SDL_RenderCopy(ren, tex, nullptr, nullptr);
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
            case SDL_MOUSEMOTION:
                pointer_move(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int b = e.button.button == SDL_BUTTON_LEFT    ? kLeftButton
                        : e.button.button == SDL_BUTTON_RIGHT ? kRightButton
                                                              : kMiddleButton;
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    pointer_down(e.button.x, e.button.y, b);
                else
                    pointer_up(e.button.x, e.button.y, b);
                break;
            }
            case SDL_KEYDOWN:
                key_down(e.key.keysym.sym);
                break;
            case SDL_KEYUP:
                key_up(e.key.keysym.sym);
                break;
            case SDL_WINDOWEVENT:
                dirty_ = true;
                break;
            default:
                break;
        }
        got = SDL_PollEvent(&e);
    }
    return did;
}

void Runtime::message_box(const std::string& text, const std::string& title) {
    messages_shown.push_back(text);
    if (message_box_hook) {
        message_box_hook(text, title);
        return;
    }
    if (opts_.headless) return;
    SDL_ShowSimpleMessageBox(0, title.c_str(), text.c_str(), static_cast<SDL_Window*>(window_));
    dirty_ = true;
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
    // Only web and mail addresses reach the desktop's opener, as one argument
    // of its own: never through a shell, never a file or a program.
    if (!is_openable_address(address)) return;
    addresses_opened.push_back(address);
    if (opts_.headless) return;
    std::string arg = address;
    char* argv[] = {const_cast<char*>("xdg-open"), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return;
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace platform
