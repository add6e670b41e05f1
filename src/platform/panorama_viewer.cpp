/*
 * Paints the one shared panorama into whichever box the viewer currently targets. Every other box
 * paints only as a plain ImageBox. When this box is the target, it brings the view up to the clock
 * and copies a cached RGB24 frame into the box. The frame is rendered again only when the box size
 * or the pan, tilt or zoom has changed. The paint key carries the image and the view, so a motion
 * changes the key.
 */
#include "platform/panorama_viewer.h"

#include <string>
#include <utility>

namespace platform {

namespace panorama_internal {

// A function-local static, built on first use, so every caller shares one Viewer.
Viewer& viewer() {
    static Viewer v;
    return v;
}

}  // namespace panorama_internal

using panorama_internal::Viewer;
using panorama_internal::viewer;

// ---- The box -----------------------------------------------------------------

PanoramaBox::PanoramaBox(std::string name, int index) : ImageBox(std::move(name), index) {
    BackColor = rgb(0, 0, 0);
    BackOpaque = true;
}

PanoramaBox::~PanoramaBox() {
    // Closing here keeps the viewer from holding a box pointer that outlives the box.
    if (viewer().box == this) viewer().close();
}

bool PanoramaBox::holds_panorama() const { return viewer().box == this && viewer().open(); }

void PanoramaBox::paint_key(PaintKey& k) {
    ImageBox::paint_key(k);
    Viewer& vw = viewer();
    if (vw.box != this || !vw.open()) return;
    // The view as it stands now (a motion moves it with the clock).
    vw.advance();
    k.add(static_cast<const void*>(vw.pano.get())), k.add(vw.view.pan), k.add(vw.view.tilt), k.add(vw.view.zoom);
}

void PanoramaBox::paint(cairo_t* cr) {
    ImageBox::paint(cr);
    Viewer& vw = viewer();
    if (vw.box != this || !vw.open()) return;
    int w, h;
    vw.box_size(w, h);
    if (w <= 0 || h <= 0) return;
    vw.advance();
    // A new frame is made when the box's pixel size changes, for example from 320x240 to 640x480;
    // the new frame starts invalid, so it is rendered below.
    if (!vw.frame || cairo_image_surface_get_width(vw.frame) != w || cairo_image_surface_get_height(vw.frame) != h) {
        if (vw.frame) cairo_surface_destroy(vw.frame);
        vw.frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        vw.frame_valid = false;
        if (cairo_surface_status(vw.frame) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(vw.frame);
            // On allocation failure the frame is left null, so the next paint tries again.
            vw.frame = nullptr;
            return;
        }
    }
    const PanoramaView& v = vw.view;
    if (!vw.frame_valid || v.pan != vw.frame_view.pan || v.tilt != vw.frame_view.tilt || v.zoom != vw.frame_view.zoom) {
        // The pixels are written directly, so cairo is flushed before and told they changed after;
        // the stride divided by 4 gives the row length in 32-bit pixels.
        cairo_surface_flush(vw.frame);
        auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(vw.frame));
        vw.renderer.render(*vw.pano, v, data, w, h, cairo_image_surface_get_stride(vw.frame) / 4);
        cairo_surface_mark_dirty(vw.frame);
        vw.frame_valid = true;
        vw.frame_view = v;
    }
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    cairo_set_source_surface(cr, vw.frame, 0, 0);
    cairo_paint(cr);
}

}  // namespace platform
