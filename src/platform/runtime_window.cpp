// The runtime's window and how the frame is presented in it: the window's
// making and its drawable size, and the presenters (the X server's scaling,
// the window's own buffer, a renderer).
#include <SDL.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "platform/x_presenter.h"

namespace platform {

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
    // Hidden until the first form shows itself (show_form).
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

void Runtime::set_window_caption(const std::string& caption) {
    if (window_) SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), caption.c_str());
}

// ---- Presenting ----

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

}  // namespace platform
