#pragma once
// The panorama viewer: a 360-degree cylindrical picture seen through a
// perspective view that turns, tilts and zooms, drawn into a picture box.
//
// Files. A panorama is a .pan text manifest beside an ordinary picture
// (docs/formats.md, "Panoramas (.pan)"): the picture's file name, the column
// seen at pan 0, the horizon row, the vertical coverage, an initial view and
// the hot spots (id, a description of at most 20 characters, a rectangle in
// picture pixels). The picture's left and right edges meet: it is a ring.
//
// The view. Four doubles, always in this order:
//   pan   degrees, 0 <= pan < 360, counter-clockwise: a larger pan looks
//         further left. Pan 0 puts the manifest's pan-0 column in the middle
//         of the box. Any value is taken modulo 360.
//   tilt  degrees, positive looks up. Kept so that the view never leaves the
//         picture: the top and bottom edges of the box stay within the rows
//         that the picture covers (the bounds depend on zoom and on the box's
//         shape, so they are applied again whenever either changes).
//   roll  always 0 (our panoramas are level); a roll passed in is ignored.
//   zoom  the horizontal field of view of the box in degrees, kept between
//         kMinZoom and the widest view whose height the picture still covers
//         (never above kMaxZoom).
// Non-finite values passed in are ignored (that part of the view stays).
//
// One current panorama. GX_Crea opens a panorama into a PanoramaBox and makes
// it the current one, replacing any earlier one (kept or not); every other
// call acts on the current panorama and takes no handle. Every call is safe
// with nothing open: motion starts and frame restarts then return 0, stops
// return 1 (nothing moves, so the stop succeeded), GX_Probe and GX_GetHotSpot
// return -1, GX_GetVisDir leaves its variables alone, GH_GetDescriz empties
// the buffer. All calls come from the UI thread.
//
// Motion. GX_SetVisPan / GX_SetVisTilt / GX_SetVisZoom (speed, -1, 0) start
// an axis moving by itself at `speed` units (sign = direction; positive pan
// turns left, positive tilt looks up, positive zoom widens the view); any
// flag other than 0 starts. (speed, 0, 0) stops that axis; the speed passed
// with a stop is not used. Units: pan and tilt kPanDegreesPerUnit degrees a
// second per unit, zoom kZoomDegreesPerUnit (250 units: 62.5 deg/s pan, 25
// deg/s zoom). The view moves on the clock of the runtime's event loop (so
// the virtual clock of the tests moves it too); GX_GetVisDir reports the
// moving view. A moving axis that reaches a bound of the picture stays there
// (the motion is not stopped). While anything moves, the box is redrawn about
// 30 times a second from the loop.
//   GX_VisualizzaFrames: (1, 1) shows the view just set; (-1, 0) makes sure
//   the running motions are drawn; (0, 0) settles the view (the frame
//   updates end once no axis moves; an axis still moving, such as a drag
//   zoom, goes on). Result 1 with a panorama open.
//
// Probing. GX_Probe(x, y, flag) takes a pixel of the box (from its top-left
// corner) back through the current view to a point of the picture, and
// returns the index (0-based, file order, the first of overlapping spots
// wins) of the hot spot there, or -1. GX_GetHotSpot(index) gives that hot
// spot's id, GH_GetDescriz(id, buffer, length) its description (spots that
// share an id share the first one's description).
//
// Drawing. The box paints its own picture (if any) and, while it holds the
// current panorama, the view over the whole box, at the box's size at paint
// time (the engine places the box after GX_Crea). GX_Distruggi stops drawing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image_box.h"
#include "platform/picture.h"

namespace platform {

// ---- Limits -----------------------------------------------------------------

constexpr double kMinZoom = 10.0;            // narrowest view, degrees
constexpr double kMaxZoom = 120.0;           // widest view, degrees
constexpr double kPanDegreesPerUnit = 0.25;  // pan and tilt: degrees a second per speed unit
constexpr double kZoomDegreesPerUnit = 0.1;  // zoom: degrees a second per speed unit
constexpr double kMaxSpeed = 100000.0;       // speeds beyond this are cut to it
constexpr int kMaxPanoramaSide = 16384;      // pixels, either side of the picture
// 16 megapixels (64 MB once decoded): at the narrowest view a 16384-pixel
// circle already gives the stage more than one picture pixel per pixel.
constexpr int64_t kMaxPanoramaPixels = int64_t(16) << 20;
constexpr int kMinPanoramaWidth = 360;
constexpr int kMinPanoramaHeight = 32;
constexpr size_t kMaxManifestBytes = 1 << 20;
constexpr size_t kMaxHotSpots = 256;
constexpr size_t kMaxDescription = 20;  // characters (bytes) of a hot spot's description
constexpr double kMaxVerticalCoverage = 170.0;

// ---- The .pan manifest --------------------------------------------------------

struct PanoramaHotSpot {
    int32_t id = 0;
    std::string description;
    int x = 0, y = 0, width = 0, height = 0;  // picture pixels; may cross the right edge
};

struct PanoramaManifest {
    std::string picture;    // file name in the manifest's folder
    bool has_pan0 = false;  // column at pan 0 (default 0)
    double pan0 = 0;
    bool has_horizon = false;  // horizon row (default: the middle row)
    double horizon = 0;
    bool has_vertical = false;  // degrees of height (default: the natural cylinder)
    double vertical = 0;
    bool has_view = false;  // initial pan, tilt, zoom
    double view_pan = 0, view_tilt = 0, view_zoom = 70;
    std::vector<PanoramaHotSpot> hot_spots;
    // Parts left out and why, one line each (bad lines, bad values).
    std::vector<std::string> warnings;
};

// Reads the text of a manifest. False with a message when it is not one
// (no "PAN 1" header, no picture line, a picture name that is not a plain
// file name). Bad lines and bad values are left out with a warning.
bool parse_pan_manifest(std::string_view text, PanoramaManifest& out, std::string& error);

// Width and height from the header of a .png, .jpg or .bmp file, without
// decoding it. False when the file cannot be read or is none of these.
bool picture_header_size(const std::string& path, int& width, int& height);

// A view: pan, tilt, zoom in degrees (roll is always 0).
struct PanoramaView {
    double pan = 0, tilt = 0, zoom = 70;
};

// An opened panorama: its picture and its geometry. Immutable.
class PanoramaImage {
public:
    // Checks the manifest against the picture (size bounds, 360-degree shape,
    // pan-0 column, horizon, hot-spot regions) and builds the panorama; bad
    // optional parts are left out with a warning added to `manifest`.
    static std::unique_ptr<PanoramaImage> create(PanoramaManifest& manifest, Picture picture, std::string& error);
    // Reads a .pan file and its picture (the picture's size is bounded before
    // it is decoded). Null with a message on failure; warnings as above.
    static std::unique_ptr<PanoramaImage> open(const std::string& pan_path, std::string& error,
                                               std::vector<std::string>* warnings = nullptr);

    int width() const { return width_; }
    int height() const { return height_; }
    double pan0() const { return pan0_; }
    double horizon() const { return horizon_; }
    // Degrees the picture covers above and below the horizon.
    double top_degrees() const { return top_deg_; }
    double bottom_degrees() const { return bottom_deg_; }
    // Rows of the picture per unit of height on the cylinder (radius 1).
    double vertical_scale() const { return radius_v_; }
    const std::vector<PanoramaHotSpot>& hot_spots() const { return hot_spots_; }
    const PanoramaManifest& manifest() const { return manifest_; }

    // The view brought inside the bounds for a box of box_w x box_h pixels
    // (pan wrapped, zoom and tilt clamped). Non-positive sizes count as 4:3.
    PanoramaView clamp(PanoramaView v, int box_w, int box_h) const;
    // The widest zoom and the tilt bounds for a box shape and zoom.
    double max_zoom(int box_w, int box_h) const;
    void tilt_bounds(double zoom, int box_w, int box_h, double& lo, double& hi) const;

    // The picture point (pixels, column in [0, width)) seen at a point of a
    // box_w x box_h box (pixels from its top-left corner; a pixel's centre is
    // at +0.5). False when the point lies above or below the picture.
    bool box_to_picture(const PanoramaView& v, int box_w, int box_h, double bx, double by, double& px,
                        double& py) const;
    // The box point where a picture point is seen; false when it is behind the
    // viewer or outside the view's half-space.
    bool picture_to_box(const PanoramaView& v, int box_w, int box_h, double px, double py, double& bx,
                        double& by) const;
    // Index of the first hot spot holding a picture point, -1 for none.
    int hot_spot_at(double px, double py) const;

    // Pixels of the picture (ARGB32 as cairo holds them), row stride in pixels.
    const uint32_t* pixels() const { return pixels_; }
    int stride() const { return stride_; }
    // Different for every panorama made in a run.
    uint64_t serial() const { return serial_; }

private:
    PanoramaImage() = default;
    uint64_t serial_ = 0;
    PanoramaManifest manifest_;
    Picture picture_;
    const uint32_t* pixels_ = nullptr;
    int stride_ = 0;
    int width_ = 0, height_ = 0;
    double pan0_ = 0, horizon_ = 0;
    double radius_v_ = 0;  // vertical scale: rows per unit of height on the cylinder
    double top_deg_ = 0, bottom_deg_ = 0;
    std::vector<PanoramaHotSpot> hot_spots_;
};

// Draws views of one panorama. It keeps per-column and per-row tables and an
// angle table for the last box size, tilt and zoom, so that a frame that only
// pans is a walk over the tables; a new tilt or zoom rebuilds them (cheap).
class PanoramaRenderer {
public:
    // Draws the view (clamped by the caller) into w x h opaque ARGB32 pixels
    // with a row stride of `stride` pixels. Bilinear sampling.
    void render(const PanoramaImage& pano, const PanoramaView& v, uint32_t* dst, int w, int h, int stride);

private:
    void build(const PanoramaImage& pano, double tilt, double zoom, int w, int h);
    uint64_t serial_ = 0;  // of the panorama the tables are for
    int w_ = 0, h_ = 0;
    double tilt_ = 0, zoom_ = 0;
    std::vector<float> abs_xc_;     // per column: |distance from the centre| in pixels
    std::vector<float> row_scale_;  // per row: angle-table steps per pixel of distance
    std::vector<float> row_k_;      // per row: picture rows per unit of the height factor
    std::vector<int32_t> lut_col_;  // angle table: picture columns (16.16) off the centre
    std::vector<float> lut_s_;      // angle table: height factor 1 / sqrt(1 + r^2)
};

// ---- The box ---------------------------------------------------------------

// The picture box that a panorama is drawn into: an ImageBox (black, opaque
// background) that paints the current panorama's view over its own picture
// while it holds it. Destroying the box closes a panorama it holds.
class PanoramaBox : public ImageBox {
public:
    explicit PanoramaBox(std::string name, int index = -1);
    ~PanoramaBox() override;
    void paint(cairo_t* cr) override;
    void paint_key(PaintKey& k) override;
    // True while the current panorama is drawn into this box.
    bool holds_panorama() const;
    // The box's own pointer: kPointerDefault (the form's shows), kPointerSizeAll or kPointerSizeNS.
    int MousePointer = kPointerDefault;
    int mouse_pointer() const override { return MousePointer; }
};

// ---- The library calls -----------------------------------------------------

// Opens the .pan file into the box and makes it the current panorama (any
// earlier one is closed first). Returns a handle of 1 or more, or -1 when the
// file or its picture cannot be used (then nothing is open). The two trailing
// arguments are not used. The view starts at the manifest's initial view, or
// pan 0, tilt 0, zoom 70.
int16_t GX_Crea(const std::string& pan_path, PanoramaBox& box, int32_t = 0, int32_t = 0);
// Closes the current panorama; nothing more is drawn. No effect when none.
void GX_Distruggi();
// Sets the view at once (roll ignored, the view clamped); the last argument is not used.
void GX_SetVisDir(double pan, double tilt, double roll, double zoom, int32_t = 1);
// Reads the view, also while it moves.
void GX_GetVisDir(double& pan, double& tilt, double& roll, double& zoom);
// Start (flag not 0) or stop (flag 0) a motion of one axis. 1 on success, 0
// when refused (nothing open, or a speed that is not a finite number).
int16_t GX_SetVisPan(double speed, int32_t flag, int32_t = 0);
int16_t GX_SetVisTilt(double speed, int32_t flag, int32_t = 0);
int16_t GX_SetVisZoom(double speed, int32_t flag, int32_t = 0);
// The frame display: (1, 1), (-1, 0), (0, 0) as above.
int16_t GX_VisualizzaFrames(int32_t mode, int32_t second);
// Hot spot at a box pixel, -1 for none. `flag` is not read or written.
int16_t GX_Probe(int32_t x, int32_t y, int32_t& flag);
// The id of the hot spot of an index from GX_Probe; -1 for any other index.
int32_t GX_GetHotSpot(int32_t index);
// The description of the hot spot with that id, cut to `length` characters
// (at most kMaxDescription); empty for an unknown id.
void GH_GetDescriz(int32_t id, std::string& buffer, int32_t length);

// For tests and tools: the current panorama (null when none) and its box.
const PanoramaImage* current_panorama();
PanoramaBox* current_panorama_box();

}  // namespace platform
