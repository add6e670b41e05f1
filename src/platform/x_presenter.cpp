/*
 * Shows a frame held in a cairo image surface in an X11 window, letting the server's Render
 * extension do the scaling. for_window checks the SDL window, the Render version and the pixel
 * layout. It then creates a pixmap of the frame's size, a padded and bilinear-filtered source
 * picture on that pixmap, and a picture on the window. place must run before present: it records
 * where the frame sits and sets the source transform. present uploads changed rectangles through
 * send, which composites only the window area they can affect.
 */
#include "platform/x_presenter.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#endif

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {
// True when the server stores pixels of depth 24 in 32 bits, as the frame does.
bool depth24_in_32_bits(Display* d) {
    // When no depth-24 format is listed the result stays false; if several are listed, the last
    // one decides.
    int n = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(d, &n);
    bool ok = false;
    for (int i = 0; i < n; ++i)
        if (formats[i].depth == 24) ok = formats[i].bits_per_pixel == 32;
    if (formats) XFree(formats);
    return ok;
}
}  // namespace

std::unique_ptr<XPresenter> XPresenter::for_window(void* window, int frame_w, int frame_h) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || frame_w <= 0 || frame_h <= 0 || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window), &info) ||
        info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return nullptr;
    Display* d = info.info.x11.display;
    const Window w = info.info.x11.window;
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    // Render 0.10 continues the edge pixels outside a picture (RepeatPad).
    if (!XRenderQueryExtension(d, &event_base, &error_base) || !XRenderQueryVersion(d, &major, &minor) ||
        (major == 0 && minor < 10))
        return nullptr;
    XWindowAttributes wa;
    // send hands the server 32-bit pixels at depth 24, so a server that packs depth 24 another way
    // is refused here.
    if (!XGetWindowAttributes(d, w, &wa) || !depth24_in_32_bits(d)) return nullptr;
    XRenderPictFormat* window_format = XRenderFindVisualFormat(d, wa.visual);
    XRenderPictFormat* frame_format = XRenderFindStandardFormat(d, PictStandardRGB24);
    if (!window_format || !frame_format) return nullptr;

    std::unique_ptr<XPresenter> p(new XPresenter());
    p->display_ = d;
    p->window_ = w;
    p->frame_w_ = frame_w, p->frame_h_ = frame_h;
    // The pixmap has the frame's size, not the window's; depth 24 matches the RGB24 format of the
    // source picture.
    p->pixmap_ = XCreatePixmap(d, w, unsigned(frame_w), unsigned(frame_h), 24);
    p->gc_ = XCreateGC(d, p->pixmap_, 0, nullptr);
    XRenderPictureAttributes pa{};
    pa.repeat = RepeatPad;
    // RepeatPad makes bilinear samples just outside the frame read its edge pixels, so the border
    // of the scaled image does not blend with empty pixels.
    p->source_ = XRenderCreatePicture(d, p->pixmap_, frame_format, CPRepeat, &pa);
    XRenderSetPictureFilter(d, p->source_, FilterBilinear, nullptr, 0);
    p->target_ = XRenderCreatePicture(d, w, window_format, 0, nullptr);
    return p;
}

XPresenter::~XPresenter() {
    auto* d = static_cast<Display*>(display_);
    if (!d) return;
    if (target_) XRenderFreePicture(d, target_);
    if (source_) XRenderFreePicture(d, source_);
    if (gc_) XFreeGC(d, static_cast<GC>(gc_));
    if (pixmap_) XFreePixmap(d, pixmap_);
    XFlush(d);
}

void XPresenter::place(int window_w, int window_h, int fx, int fy, int fw, int fh) {
    window_w_ = window_w, window_h_ = window_h;
    place_[0] = fx, place_[1] = fy, place_[2] = fw, place_[3] = fh;
    // The sizes are stored even when empty; present then draws nothing until a later place gives a
    // positive size.
    if (fw <= 0 || fh <= 0) return;
    // Window pixels (from the frame's corner) to frame pixels.
    XTransform t{};
    // The transform maps window coordinates, taken from the frame's corner, to frame coordinates:
    // a 320-pixel frame placed 640 wide gives a factor of 0.5, so window column 100 samples near
    // frame column 50.
    t.matrix[0][0] = XDoubleToFixed(double(frame_w_) / fw);
    t.matrix[1][1] = XDoubleToFixed(double(frame_h_) / fh);
    t.matrix[2][2] = XDoubleToFixed(1.0);
    XRenderSetPictureTransform(static_cast<Display*>(display_), source_, &t);
}

void XPresenter::send(cairo_surface_t* frame, const cairo_rectangle_int_t& r) {
    auto* d = static_cast<Display*>(display_);
    const int fx = place_[0], fy = place_[1], fw = place_[2], fh = place_[3];
    // The frame's pixels, as they are, in an image of the client's byte order.
    XImage* image =
        XCreateImage(d, nullptr, 24, ZPixmap, 0, reinterpret_cast<char*>(cairo_image_surface_get_data(frame)),
                     unsigned(frame_w_), unsigned(frame_h_), 32, cairo_image_surface_get_stride(frame));
    if (!image) return;
    const uint16_t one = 1;
    // The first byte of a 16-bit one is nonzero only on a little-endian host, so the image
    // declares the host's order, which is the order of cairo's pixels.
    image->byte_order = *reinterpret_cast<const unsigned char*>(&one) ? LSBFirst : MSBFirst;
    XPutImage(d, pixmap_, static_cast<GC>(gc_), image, r.x, r.y, r.x, r.y, unsigned(r.width), unsigned(r.height));
    // Clearing the pointer keeps XDestroyImage from freeing the surface's buffer, which cairo
    // owns.
    image->data = nullptr;  // the frame's own
    XDestroyImage(image);
    // The window pixels whose samples read these frame pixels: window pixel i
    // (from the frame's corner) samples frame x = (i + 0.5) * k - 0.5 and the
    // pixel after it.
    const double kx = double(frame_w_) / fw, ky = double(frame_h_) / fh;
    // Both bounds add one pixel of margin. Example with k = 0.5 and a rectangle spanning x 10 to
    // 30: first(10) = floor(9.5 / 0.5 - 0.5) - 1 = 17, and after(30) = ceil(30.5 / 0.5 - 0.5) + 1
    // = 62, so window columns 17 to 61 are redrawn.
    auto first = [](int s, double k) { return int(std::floor((s - 0.5) / k - 0.5)) - 1; };
    auto after = [](int s, double k) { return int(std::ceil((s + 0.5) / k - 0.5)) + 1; };
    const int x0 = std::max(0, first(r.x, kx)), x1 = std::min(fw, after(r.x + r.width, kx));
    const int y0 = std::max(0, first(r.y, ky)), y1 = std::min(fh, after(r.y + r.height, ky));
    if (x1 <= x0 || y1 <= y0) return;
    XRenderComposite(d, PictOpSrc, source_, None, target_, x0, y0, 0, 0, fx + x0, fy + y0, unsigned(x1 - x0),
                     unsigned(y1 - y0));
}

void XPresenter::present(cairo_surface_t* frame, const cairo_region_t* area, bool whole) {
    auto* d = static_cast<Display*>(display_);
    const int fx = place_[0], fy = place_[1], fw = place_[2], fh = place_[3];
    if (fw <= 0 || fh <= 0) return;
    cairo_surface_flush(frame);
    if (whole) {
        // Black around the frame.
        const XRenderColor black{0, 0, 0, 0xFFFF};
        // These are the top, bottom, left and right strips. Example: a window of 800 by 600 with
        // the frame at 80, 0, 640 by 600 gives empty top and bottom strips, and side strips 80
        // wide at x 0 and x 720.
        const XRectangle around[4] = {
            {0, 0, uint16_t(window_w_), uint16_t(std::max(0, fy))},
            {0, short(fy + fh), uint16_t(window_w_), uint16_t(std::max(0, window_h_ - fy - fh))},
            {0, short(fy), uint16_t(std::max(0, fx)), uint16_t(fh)},
            {short(fx + fw), short(fy), uint16_t(std::max(0, window_w_ - fx - fw)), uint16_t(fh)},
        };
        for (const XRectangle& r : around)
            if (r.width > 0 && r.height > 0)
                XRenderFillRectangle(d, PictOpSrc, target_, &black, r.x, r.y, r.width, r.height);
        send(frame, cairo_rectangle_int_t{0, 0, frame_w_, frame_h_});
    } else {
        const int n = cairo_region_num_rectangles(area);
        cairo_rectangle_int_t r;
        // More than 16 rectangles go as their bounding box: one upload and one composite instead
        // of many, at the cost of resending unchanged pixels between them.
        if (n > 16) {
            cairo_region_get_extents(area, &r);
            send(frame, r);
        } else {
            for (int i = 0; i < n; ++i) {
                cairo_region_get_rectangle(area, i, &r);
                send(frame, r);
            }
        }
    }
    XFlush(d);
}

#else

// Without the X11 video driver every call is empty and for_window always returns null.
std::unique_ptr<XPresenter> XPresenter::for_window(void*, int, int) { return nullptr; }
XPresenter::~XPresenter() = default;
void XPresenter::place(int, int, int, int, int, int) {}
void XPresenter::present(cairo_surface_t*, const cairo_region_t*, bool) {}
void XPresenter::send(cairo_surface_t*, const cairo_rectangle_int_t&) {}

#endif

}  // namespace platform
