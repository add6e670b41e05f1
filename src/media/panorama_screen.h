#pragma once
#include <cstdint>
#include <string>

struct Guide;

// The panorama screen: a 360-degree panorama in the box `panorama`, over the
// background of an ancestor menu whose roll-over pieces mark the panorama's
// own item; the view turns under the pointer and the panorama's hot spots
// open their target screens on a short click.
//
// Layout keys with an ancestor menu ("panorama+menu" and the four that begin
// "videoaudio+panorama+menu") show that menu's background and pieces. The
// others ("panorama", "panorama+menupadre", "slide+panorama",
// "videoaudio+panorama") show the row's own "_sch.bmp" when there is one,
// otherwise the background already on show, and no pieces.
//
// A panorama file that cannot be opened is reported (path & " mancante") and
// leaves the screen usable with an empty box.

// The tilt and zoom bounds of the panorama of a screen code.
struct PanoramaBounds {
    int16_t tilt_min, tilt_max, zoom_min, zoom_max;
};
PanoramaBounds panorama_bounds(int32_t code);

// The target code in a hot spot's description: leading blanks, an optional
// sign and decimal digits, anything after them ignored. kNoPanoramaTarget for
// a description that does not begin with a number or whose number does not
// fit 32 bits, and for the description "10000".
constexpr int32_t kNoPanoramaTarget = 10000;
int32_t panorama_hot_spot_target(const std::string& description);

// The motion of a pointer at (x, y) twips in a box of w x h twips, as the
// mouse control computes it: which axis calls it makes and their speeds.
// Exposed for the tests of the speed rules.
struct PanoramaMotion {
    bool centre = false;                                   // the centre zone: pan and tilt stop
    bool pan = false, tilt = false, zoom = false;          // an axis the move sets
    double pan_speed = 0, tilt_speed = 0, zoom_speed = 0;  // 0 with the axis set: a stop
};
PanoramaMotion panorama_motion(const Guide& g, float x, float y, float w, float h, bool dragging);

void open_panorama(Guide& g);
void build_panorama(Guide& g);
void close_panorama(Guide& g);

// The 200-ms step of timer_scroll_lista on the panorama screen: reads the
// view, stops tilt and zoom at their bounds, replays the last pointer move.
void panorama_timer_step(Guide& g);

// Registers the kind and the history's reader of the view.
void register_panorama_kind(Guide& g);

namespace main_form {
// The box's pointer events; x, y in twips from the box's top-left corner.
void panorama_MouseDown(Guide& g, int button, int shift, float x, float y);
void panorama_MouseMove(Guide& g, int button, int shift, float x, float y);
void panorama_MouseUp(Guide& g, int button, int shift, float x, float y);
}  // namespace main_form
