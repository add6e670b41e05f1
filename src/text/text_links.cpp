/*
 * Routes clicks on links of text pane 0. The pane events record the link value under each pane's
 * caret in text_link_value. A click on pane 0 passes that value to follow_text_link, which asks
 * text_link_action how the on-show screen's link rule reads it. It then opens the linked card or
 * toggles a quotation's audio. A value splits into a code, value / 10 rounded down, and a kind,
 * its last digit: 573 opens card 57 on its second text.
 */
#include "text/text_links.h"

#include <algorithm>

#include "engine/cursors.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "guide/guide.h"
#include "text/text_pane.h"

namespace {

// Opens the card of a link. Nothing changes unless the card opens.
void open_link_card(Guide& g, int32_t value, bool skip_lead_in, bool second_text) {
    // choose_text stays empty unless second_text is set. intro_played is restored only when the
    // jump fails, so a card that opens keeps the skipped lead-in.
    const int32_t code = static_cast<int32_t>(floor_div(value, 10));
    const int16_t intro_before = g.intro_played;
    if (skip_lead_in) g.intro_played = 1;
    std::function<void(Guide&)> choose_text;
    if (second_text)
        choose_text = [](Guide& gg) {
            gg.text_version = 3;
            gg.text_version_asked = true;
        };
    if (!jump_to_code(g, code, JumpOptions{}, choose_text)) g.intro_played = intro_before;
    // The request is for this open only (the target may be no double-text card).
    g.text_version_asked = false;
}

}  // namespace

LinkAction text_link_action(LinkRule links, int32_t value) {
    // The last digit, computed with floor_div: 572 gives 2.
    const int64_t kind = int64_t(value) - 10 * floor_div(value, 10);
    if (links == LinkRule::OpenCards) {
        if (kind == 1 || kind == 2) return LinkAction::OpenCard;
        if (kind == 3) return LinkAction::OpenSecondText;
        return LinkAction::None;
    }
    if (links == LinkRule::CardsAndQuotations) {
        // Quotations are checked before the last digit, so a value accepted by starts_with_nine is
        // never opened as a card under this rule.
        if (starts_with_nine(value)) return LinkAction::Quotation;
        if (kind == 1) return LinkAction::OpenCardSkipLeadIn;
        if (kind == 2) return LinkAction::OpenCard;
        if (kind == 3) return LinkAction::OpenSecondText;
    }
    return LinkAction::None;
}

void follow_text_link(Guide& g, int32_t value) {
    switch (text_link_action(kind_on_show(g).text_links, value)) {
        case LinkAction::None:
            break;
        case LinkAction::OpenCard:
            open_link_card(g, value, false, false);
            break;
        case LinkAction::OpenCardSkipLeadIn:
            open_link_card(g, value, true, false);
            break;
        case LinkAction::OpenSecondText:
            open_link_card(g, value, true, true);
            break;
        case LinkAction::Quotation: {
            // Example: value 9012 plays audio\9012.wav. A second click while that file is loaded
            // goes back to the background music.
            const std::string path = media_path(g, "audio\\" + std::to_string(value) + ".wav");
            if (g.main.SoundPlayer1.FileName == path)
                play_background_music(g);  // the quotation is on: back to the music
            else
                play_sound(g, path);
            break;
        }
    }
}

namespace main_form {

void testo_RichTextChange(Guide& g, int i, int32_t, int32_t value, int32_t) {
    if (valid_pane(i)) g.text_link_value[i] = value;
}

void testo_Click(Guide& g, int i) {
    // Only pane 0 follows links, only when input_ready is 1, and only for a reported value above
    // 0.
    if (g.input_ready != 1 || i != 0 || g.text_link_value[0] <= 0) return;
    follow_text_link(g, g.text_link_value[0]);
}

void testo_MouseDown(Guide& g, int i, int, int, float, float) {
    // PaneMode is 1 while the button is held and -1 after its release.
    if (valid_pane(i)) g.main.testo[i].PaneMode = 1;
}

void testo_MouseUp(Guide& g, int i, int, int, float, float) {
    if (valid_pane(i)) g.main.testo[i].PaneMode = -1;
}

void testo_MouseMove(Guide& g, int, int, int, float, float) {
    if (g.input_ready != 1) return;
    // Any pointer move over a pane hides the four tenda curtains and tendina, and puts back the
    // default cursor if another one is set.
    for (platform::Control* c : std::initializer_list<platform::Control*>{
             &g.main.tenda1, &g.main.tenda2, &g.main.tenda3, &g.main.tenda4, &g.main.tendina})
        c->Visible = false;
    if (g.cursor_kind != 0) set_cursor_default(g, g.main);
}

}  // namespace main_form
