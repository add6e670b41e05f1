#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/hot_spot_map.h"
#include "platform/picture.h"

namespace platform {

// Families of the numbered transition effects (docs/formats.md): effect
// n >= 1 is family (n - 1) mod kTransitionFamilies; 0 is no transition.
enum TransitionFamily : int {
    kWipeRight = 0,  // comes in from the left edge
    kWipeLeft,       // from the right edge
    kWipeDown,       // from the top edge
    kWipeUp,         // from the bottom edge
    kBlindsDown,     // horizontal stripes of grain pixels open downwards
    kBlindsRight,    // vertical stripes of grain pixels open rightwards
    kDissolve,       // grain x grain blocks appear in a scattered order
    kBoxOut,         // a centred rectangle grows to the edges
    kBoxIn,          // the edges close in towards the centre
    kFade,           // the whole picture fades in
    kTransitionFamilies
};
// The family of an effect number other than 0.
int transition_family(int effect);

// How a picture comes in: the effect number (0: at once), the delay (tenths
// of a second) and the grain (pixels).
struct Transition {
    int effect = 0, delay = 0, grain = 0;
};
// Seconds that a transition lasts for a delay value (delay x 0.1 s, never negative).
double transition_seconds(int delay);

// The picture control: shows a picture from a file or a picture object,
// brings a new picture in with a numbered transition and raises Notify once
// it has appeared, shows a window onto a larger picture (DrawMode 0), and
// reports the hot-spot map area under the pointer.
//
// Appearances. A picture given to a control that is shown appears at once;
// a picture given to a hidden control appears when the control is next found
// shown (the runtime checks before each pass of the event loop, and painting
// checks too). When TransitionArmed is true at that moment the picture comes
// in with TransitionEffect / TransitionDelay / TransitionGrain, animated on
// the event loop, and Notify is raised from the loop exactly once when it has
// fully appeared (effect 0: at once, still from the loop). A picture given
// while an appearance is pending or running supersedes it: the earlier one
// ends without Notify. Clearing the picture ends it the same way. A control
// that is hidden while its picture is coming in completes it all the same.
// TransitionArmed stays as set until changed.
class ImageBox : public Control {
public:
    explicit ImageBox(std::string name, int index = -1);
    ~ImageBox() override;

    // Setting a path loads the picture at once (size readable right after);
    // the empty path clears. A failed load (missing, truncated or not a
    // picture) clears the picture, sets LoadError and returns false; a
    // successful one sets LoadError to 0.
    bool set_FileName(const std::string& path);
    // The file of the picture on show; empty when none (or a picture object without a file).
    const std::string& FileName() const { return file_name_; }

    // Sets a picture object (null clears).
    void set_Picture(const Picture& pic);
    const Picture& picture() const { return picture_; }

    int PictureWidth() const { return picture_ ? picture_->width : 0; }
    int PictureHeight() const { return picture_ ? picture_->height : 0; }

    // 0: a window of the control's size onto the picture at (SourceX, SourceY);
    // 1: the whole picture from its top-left corner, clipped to the control.
    int DrawMode = 1;
    int SourceX = 0, SourceY = 0;
    // The control takes the picture's size when it loads one.
    bool AutoSize = true;

    int TransitionEffect = 0;
    int TransitionDelay = 0;
    int TransitionGrain = 0;
    // Sets the three above (TransitionArmed stays as it is).
    void set_Transition(const Transition& t) {
        TransitionEffect = t.effect;
        TransitionDelay = t.delay;
        TransitionGrain = t.grain;
    }
    bool TransitionArmed = false;

    // Hot-spot map (.hsp). Setting a path loads it; empty clears.
    void set_HotSpotFile(const std::string& path);
    const std::string& HotSpotFile() const { return hot_spot_file_; }
    bool HotSpotsEnabled = false;
    // Area under the pointer (last move over the control, in picture pixels,
    // following the DrawMode 0 offset), negative when none or when disabled.
    int HotSpotId() const;
    // Area at a point of the picture in pixels, negative when none.
    int hot_spot_at(int x_px, int y_px) const;

    int LoadError = 0;

    // Printing: the rectangle, in twips of the page, that the picture fills
    // when it is drawn on a printer page.
    int32_t PrintLeft = 0, PrintTop = 0, PrintWidth = 0, PrintHeight = 0;
    // Draws the picture, scaled to the print rectangle, into a page's device
    // context (platform::Printer::hDC(), whose units are twips). False when
    // there is no picture or no context.
    bool set_PrintHdc(cairo_t* hdc);

    // Raised (through the event loop) once an armed picture has appeared.
    std::function<void()> Notify;

    // True while a transition is in progress.
    bool transition_running() const;
    // True while a picture waits for the control to be shown.
    bool appearance_pending() const;
    // How far the running transition has come, 0 to 1 (1 when none runs).
    double transition_progress() const;

    void paint(cairo_t* cr) override;
    void paint_key(PaintKey& k) override;
    void on_shown() override;
    void on_pointer(double x_px, double y_px) override;
    void copy_design_from(const ImageBox& o);

private:
    struct Impl;
    Impl* impl_;
    Picture picture_;
    std::string file_name_;
    std::string hot_spot_file_;
    friend struct Impl;
};

}  // namespace platform
