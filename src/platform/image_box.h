#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/hot_spot_map.h"
#include "platform/picture.h"

namespace platform {

// The picture control: shows a picture from a file or a picture object,
// brings a new picture in with a numbered transition and raises Notify once
// it has appeared, shows a window onto a larger picture (DrawMode 0), and
// reports the hot-spot map area under the pointer.
class ImageBox : public Control {
public:
    explicit ImageBox(std::string name, int index = -1);
    ~ImageBox() override;

    // Setting a path loads the picture at once (size readable right after);
    // the empty path clears. A failed load clears the picture, sets LoadError
    // and returns false.
    bool set_FileName(const std::string& path);
    const std::string& FileName() const { return file_name_; }

    // Sets a picture object (null clears).
    void set_Picture(const Picture& pic);
    const Picture& picture() const { return picture_; }

    int PictureWidth() const { return picture_ ? picture_->width : 0; }
    int PictureHeight() const { return picture_ ? picture_->height : 0; }

    // 0: a window of the control's size onto the picture at (SourceX, SourceY);
    // 1: the whole picture.
    int DrawMode = 1;
    int SourceX = 0, SourceY = 0;
    // The control takes the picture's size when it loads one.
    bool AutoSize = true;

    int TransitionEffect = 0;
    int TransitionDelay = 0;
    int TransitionGrain = 0;
    bool TransitionArmed = false;

    // Hot-spot map (.hsp). Setting a path loads it; empty clears.
    void set_HotSpotFile(const std::string& path);
    const std::string& HotSpotFile() const { return hot_spot_file_; }
    bool HotSpotsEnabled = false;
    // Area under the pointer (last MouseMove over the control), negative when none.
    int HotSpotId() const;
    // Area at a point of the picture in pixels, negative when none.
    int hot_spot_at(int x_px, int y_px) const;

    int LoadError = 0;

    // Raised (through the event loop) once an armed picture has appeared.
    std::function<void()> Notify;

    // True while a transition is in progress.
    bool transition_running() const;

    void paint(cairo_t* cr) override;
    void on_shown() override;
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
