#pragma once
// The current panorama (there is one at a time): what it is drawn into, its
// view and the motions that move it, and the frame drawn last. The box paints
// it and the library calls act on it. Part of the panorama's own files (see
// panorama_internal.h).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/panorama.h"
#include "platform/runtime.h"

namespace platform::panorama_internal {

// A moving view is drawn at the display's usual rate; only the box is painted and sent.
constexpr double kFrameSeconds = 1.0 / 60.0;

struct Viewer {
    std::unique_ptr<PanoramaImage> pano;
    PanoramaBox* box = nullptr;
    PanoramaView view;
    double speed_pan = 0, speed_tilt = 0, speed_zoom = 0;
    // The clock of the motion: the loop it was last read from and when.
    const EventLoop* clock = nullptr;
    double t_ref = 0;
    // Frame updates while something moves: a chain of loop callbacks; a
    // callback of an older generation does nothing.
    uint64_t tick_generation = 0;
    bool ticking = false;
    int16_t last_handle = 0;
    // The frame drawn last, for repaints without a change.
    PanoramaRenderer renderer;
    cairo_surface_t* frame = nullptr;
    bool frame_valid = false;
    PanoramaView frame_view;

    ~Viewer() {
        if (frame) cairo_surface_destroy(frame);
    }

    bool open() const { return pano != nullptr; }
    bool moving() const { return speed_pan != 0 || speed_tilt != 0 || speed_zoom != 0; }

    void box_size(int& w, int& h) const {
        w = box ? int(std::lround(box->Width / double(kTwipsPerPixel))) : 0;
        h = box ? int(std::lround(box->Height / double(kTwipsPerPixel))) : 0;
    }

    // The runtime of the box's form; none while the box is on no shown form.
    Runtime* runtime() const { return box ? box->runtime() : nullptr; }

    PanoramaView clamped(PanoramaView v) const {
        int w, h;
        box_size(w, h);
        return pano->clamp(v, w, h);
    }

    // Brings the view up to the clock: the running motions move it, and the
    // bounds are applied for the box's present shape.
    void advance() {
        if (!pano) return;
        if (Runtime* rt = runtime()) {
            const EventLoop& loop = rt->loop();
            double now = loop.now();
            if (clock == &loop) {
                double dt = std::max(0.0, now - t_ref);
                view.pan += speed_pan * kPanDegreesPerUnit * dt;
                view.zoom += speed_zoom * kZoomDegreesPerUnit * dt;
                view = clamped(view);
                view.tilt += speed_tilt * kPanDegreesPerUnit * dt;
            }
            clock = &loop;
            t_ref = now;
        }
        view = clamped(view);
    }

    void redraw() const {
        if (box) box->repaint();
    }

    void start_ticks() {
        Runtime* rt = runtime();
        if (ticking || !moving() || !rt) return;
        ticking = true;
        schedule_tick(&rt->loop(), ++tick_generation);
    }

    void stop_ticks() {
        ticking = false;
        ++tick_generation;
    }

    void schedule_tick(EventLoop* loop, uint64_t generation) {
        loop->schedule_in(kFrameSeconds, [this, loop, generation] {
            if (generation != tick_generation) return;
            advance();
            redraw();
            Runtime* rt = runtime();
            if (moving() && rt && &rt->loop() == loop)
                schedule_tick(loop, generation);
            else
                ticking = false;
        });
    }

    void close() {
        stop_ticks();
        speed_pan = speed_tilt = speed_zoom = 0;
        pano.reset();
        box = nullptr;
        frame_valid = false;
        redraw();
    }

    int16_t set_speed(double& axis, double speed, int32_t flag) {
        if (!pano) return flag == 0 ? 1 : 0;
        advance();
        if (flag == 0) {
            axis = 0;
            return 1;
        }
        if (!std::isfinite(speed)) return 0;
        axis = std::clamp(speed, -kMaxSpeed, kMaxSpeed);
        start_ticks();
        return 1;
    }
};

// The one current panorama.
Viewer& viewer();

}  // namespace platform::panorama_internal
