/*
 * Runs the panorama library calls on the one shared Viewer that viewer() returns. GX_Crea opens a
 * panorama into it; every other call first checks that something is open and then reads or changes
 * its view, motion or hot spots. Calls that read or set the view first call advance(), so that a
 * running motion is brought up to the present time. Calls that change what is seen end with
 * redraw().
 */
#include "platform/panorama.h"

#include <algorithm>
#include <cmath>

#include "platform/panorama_viewer.h"

namespace platform {

using panorama_internal::Viewer;
using panorama_internal::viewer;

// ---- The library calls ---------------------------------------------------------

int16_t GX_Crea(const std::string& pan_path, PanoramaBox& box, int32_t, int32_t) {
    Viewer& vw = viewer();
    // The earlier panorama is closed before the open, so a failed open returns -1 with nothing
    // open.
    vw.close();
    std::string error;
    auto pano = PanoramaImage::open(pan_path, error);
    if (!pano) return -1;
    vw.pano = std::move(pano);
    vw.box = &box;
    const PanoramaManifest& m = vw.pano->manifest();
    vw.view = m.has_view ? PanoramaView{m.view_pan, m.view_tilt, m.view_zoom} : PanoramaView{};
    vw.clock = nullptr;
    vw.advance();
    vw.redraw();
    // The handle wraps from 32767 back to 1, so it stays positive in 16 bits.
    vw.last_handle = int16_t(vw.last_handle >= 32767 ? 1 : vw.last_handle + 1);
    return vw.last_handle;
}

void GX_Distruggi() { viewer().close(); }

void GX_SetVisDir(double pan, double tilt, double /*roll*/, double zoom, int32_t) {
    Viewer& vw = viewer();
    if (!vw.open()) return;
    vw.advance();
    // A non-finite part keeps its old value; the view is then clamped as a whole.
    if (std::isfinite(pan)) vw.view.pan = pan;
    if (std::isfinite(tilt)) vw.view.tilt = tilt;
    if (std::isfinite(zoom)) vw.view.zoom = zoom;
    vw.view = vw.clamped(vw.view);
    vw.redraw();
}

void GX_GetVisDir(double& pan, double& tilt, double& roll, double& zoom) {
    Viewer& vw = viewer();
    if (!vw.open()) return;
    vw.advance();
    pan = vw.view.pan, tilt = vw.view.tilt, roll = 0.0, zoom = vw.view.zoom;
}

int16_t GX_SetVisPan(double speed, int32_t flag, int32_t) {
    return viewer().set_speed(viewer().speed_pan, speed, flag);
}
int16_t GX_SetVisTilt(double speed, int32_t flag, int32_t) {
    return viewer().set_speed(viewer().speed_tilt, speed, flag);
}
int16_t GX_SetVisZoom(double speed, int32_t flag, int32_t) {
    return viewer().set_speed(viewer().speed_zoom, speed, flag);
}

int16_t GX_VisualizzaFrames(int32_t mode, int32_t) {
    Viewer& vw = viewer();
    // With nothing open, a stop (mode 0) counts as done and returns 1; other modes return 0.
    if (!vw.open()) return mode == 0 ? 1 : 0;
    vw.advance();
    vw.redraw();
    if (mode == 0) {
        // The frame ticks stop only once no axis moves.
        if (!vw.moving()) vw.stop_ticks();
    } else {
        vw.start_ticks();
    }
    return 1;
}

int16_t GX_Probe(int32_t x, int32_t y, int32_t& /*flag*/) {
    Viewer& vw = viewer();
    if (!vw.open()) return -1;
    int w, h;
    vw.box_size(w, h);
    // A pixel outside the box is refused before mapping; the + 0.5 samples the pixel's centre.
    if (x < 0 || y < 0 || x >= w || y >= h) return -1;
    vw.advance();
    double px, py;
    if (!vw.pano->box_to_picture(vw.view, w, h, x + 0.5, y + 0.5, px, py)) return -1;
    return int16_t(vw.pano->hot_spot_at(px, py));
}

int32_t GX_GetHotSpot(int32_t index) {
    Viewer& vw = viewer();
    if (!vw.open() || index < 0 || size_t(index) >= vw.pano->hot_spots().size()) return -1;
    return vw.pano->hot_spots()[size_t(index)].id;
}

void GH_GetDescriz(int32_t id, std::string& buffer, int32_t length) {
    buffer.clear();
    Viewer& vw = viewer();
    if (!vw.open() || id < 0 || length <= 0) return;
    for (const PanoramaHotSpot& hs : vw.pano->hot_spots())
        if (hs.id == id) {
            // Cut to the smaller of length and kMaxDescription bytes; with length 5, the first 5
            // bytes. The first spot with the id wins.
            buffer = hs.description.substr(0, std::min<size_t>(size_t(length), kMaxDescription));
            return;
        }
}

const PanoramaImage* current_panorama() { return viewer().pano.get(); }
// The box is given only while a panorama is open.
PanoramaBox* current_panorama_box() { return viewer().open() ? viewer().box : nullptr; }

}  // namespace platform
