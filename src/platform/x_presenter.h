#pragma once
#include <cairo.h>

#include <memory>

namespace platform {

// Presents the frame in a window on an X display through the server's Render
// extension. The frame's changed rectangles go to a picture of the frame's
// size held by the server, which scales them into the window (bilinear, the
// frame's edge pixels continued outside it). The program keeps no buffer of
// the window's size and scales nothing itself; on a server with a graphics
// processor the scaling is the processor's.
class XPresenter {
public:
    // window: SDL_Window*. Null when the window is not on an X display, or the
    // server lacks Render 0.10 or the usual 32-bit pixels of depth 24.
    static std::unique_ptr<XPresenter> for_window(void* window, int frame_w, int frame_h);
    ~XPresenter();
    XPresenter(const XPresenter&) = delete;
    XPresenter& operator=(const XPresenter&) = delete;

    // The window's size and the frame's place in it (x, y, w, h), in pixels.
    void place(int window_w, int window_h, int fx, int fy, int fw, int fh);
    // Sends the frame's pixels inside `area` (frame pixels) and shows them
    // scaled to their place. whole: the window is new or was uncovered: the
    // whole frame goes, with black around it.
    void present(cairo_surface_t* frame, const cairo_region_t* area, bool whole);

private:
    XPresenter() = default;
    void send(cairo_surface_t* frame, const cairo_rectangle_int_t& r);

    void* display_ = nullptr;  // Display*
    void* gc_ = nullptr;       // GC
    unsigned long window_ = 0, pixmap_ = 0;
    unsigned long source_ = 0, target_ = 0;  // Picture: the frame's pixmap, the window
    int frame_w_ = 0, frame_h_ = 0;
    int window_w_ = 0, window_h_ = 0;
    int place_[4] = {0, 0, 0, 0};
};

}  // namespace platform
