#pragma once
#include "platform/form.h"

namespace forms {

// The start-up step: never shown; its load handler checks the display.
class Check256Form : public platform::Form {
public:
    Check256Form() : platform::Form("check256") {
        Width = 90;
        Height = 90;
    }
};

}  // namespace forms
