#pragma once
#include "platform/form.h"
#include "platform/richtext/rich_text.h"

namespace forms {

// The in-depth text of a child card: a small modal window with one rich-text
// view in a frame; a click anywhere on it closes it.
class DepthForm : public platform::Form {
public:
    DepthForm();

    void paint(cairo_t* cr) override;

    platform::RichText testo{"testo"};
};

}  // namespace forms
