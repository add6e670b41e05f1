#include "forms/depth_form.h"

namespace forms {

DepthForm::DepthForm() : platform::Form("approfondimento") {
    BackColor = platform::rgb(255, 250, 235);
    add_child(&testo);
}

}  // namespace forms
