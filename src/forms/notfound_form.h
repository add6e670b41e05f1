#pragma once
#include "platform/form.h"
#include "platform/image_box.h"

namespace forms {

// The message box: a small modal window drawn as a picture with click zones.
class NotFoundForm : public platform::Form {
public:
    NotFoundForm();
};

}  // namespace forms
