#pragma once
#include <cstdint>
#include <string>

#include "engine/state.h"

struct Guide;

// What a click on a link of text pane 0 does, by the links of the screen (its record's text_links) and link value.
enum class LinkAction {
    None,
    OpenCard,            // open the link's card
    OpenCardSkipLeadIn,  // open it without its lead-in (intro_played := 1)
    OpenSecondText,      // open it on its second text, without its lead-in
    Quotation,           // play (or stop) the recorded quotation audio\<value>.wav
};

// The routing of a followed link; value is above 0.
LinkAction text_link_action(LinkRule links, int32_t value);

// Follows a link value as a click on pane 0 does (the checks of the click
// handler apart). A link to a code that is not in the screen table, or to a
// screen that opens nothing, changes nothing.
void follow_text_link(Guide& g, int32_t value);

namespace main_form {
// Events of the text panes testo(i).
void testo_RichTextChange(Guide& g, int i, int32_t a, int32_t value, int32_t b);
void testo_Click(Guide& g, int i);
void testo_MouseDown(Guide& g, int i, int button, int shift, float x, float y);
void testo_MouseUp(Guide& g, int i, int button, int shift, float x, float y);
void testo_MouseMove(Guide& g, int i, int button, int shift, float x, float y);
}  // namespace main_form
