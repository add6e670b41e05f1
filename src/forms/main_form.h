#pragma once
#include "platform/control.h"
#include "platform/form.h"
#include "platform/image_box.h"
#include "platform/labels.h"
#include "platform/shapes.h"

namespace forms {

using platform::ArrowShape;
using platform::CaptionLabel;
using platform::ControlArray;
using platform::ImageBox;
using platform::Label;
using platform::Timer;

// The full-screen window. It holds every control of every screen, all hidden
// at design time; the screens show, place and fill them.
class MainForm : public platform::Form {
public:
    MainForm();

    // Background picture and roll-over windows.
    ImageBox sfondo{"sfondo"};
    ImageBox fx_roll1{"fx_roll1"};
    ImageBox fx_roll2{"fx_roll2"};
    ImageBox fx_roll3{"fx_roll3"};
    // Zoom window: the wide picture and its roll-over, inside finestrazoom.
    ImageBox finestrazoom{"finestrazoom"};
    ImageBox zoom{"zoom"};
    ImageBox roll_zoom{"roll_zoom"};
    // Full-screen picture.
    ImageBox imgfull{"imgfull"};

    Timer timer_exit{"timer_exit"};
};

}  // namespace forms
