/*
 * Loads a card's own pictures, leaving out album ones, into slots keyed by posizione, then lays
 * out the caption, counter and arrows and shows slot picture_index in fx_roll1. The shared arrows
 * go through arrow_click. It hands the step to the kind's picture_arrows hook, or on picture cards
 * to leaf_pictures, which wraps around the count. Each pause for events is followed by a
 * StillOnShow check, so a screen that came in meanwhile ends the work there. The title label
 * handlers reopen the row on show for slide layouts and show a hand only over its bottom band.
 */
#include "pictures/card_pictures.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "engine/background.h"
#include "engine/cursors.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/still_on_show.h"
#include "guide/guide.h"
#include "platform/database.h"
#include "platform/labels.h"
#include "platform/strings.h"

namespace {

// The card picture is centred on this stage x, its top at stage y 167.
constexpr double kPictureCentreX = 201;
constexpr int16_t kPictureTop = 167;

// Slot 0 is in range as well, though leafing only uses 1 to picture_count.
bool valid_slot(int i) { return i >= 0 && i <= kLastPictureSlot; }

// An index outside the slots reads as an empty string, kept static so that the returned reference
// stays valid.
const std::string& slot_text(const std::array<std::string, kLastPictureSlot + 1>& texts, int i) {
    static const std::string kNone;
    return valid_slot(i) ? texts[i] : kNone;
}

using platform::is_one_of;

// The layouts whose title label replays the slide lead-in.
bool has_slide_lead_in(const std::string& tipo) {
    return is_one_of(tipo, {layout::slide_testodoppio_img, layout::slide_video_testo_img, layout::slide_testo_img_sfd,
                            layout::slide_videoaudio_testo_img, layout::slide_testo_img, layout::slide_testounico_img,
                            layout::slide_testo_icone});
}

void missing_picture(Guide& g) {
    // The path shown is empty when picture_index is outside the slots.
    g.rt.message_box("immagine: " + slot_text(g.picture_paths, g.picture_index) + " mancante", g.title_text);
}

std::string counter_text(const Guide& g) {
    // For example picture 3 of 7 gives "3/7".
    return std::to_string(g.picture_index) + "/" + std::to_string(g.picture_count);
}

// fx_roll1 centred on stage x 201 (half pixels for an odd width), top at stage y 167.
void place_picture(Guide& g) {
    auto& roll = g.main.fx_roll1;
    // A picture 121 px wide gives left 140.5. With 15 twips per pixel that is 2107.5, and lround
    // makes it 2108 before the stage offset is added.
    const double left = kPictureCentreX - roll.PictureWidth() / 2.0;
    roll.Left = static_cast<int32_t>(std::lround(left * g.twips_per_pixel_x)) + g.stage_left;
    roll.Top = kPictureTop * g.twips_per_pixel_y + g.stage_top;
}

// Loads slot picture_index into fx_roll1; a picture that cannot be loaded is reported.
void load_picture(Guide& g) {
    auto& roll = g.main.fx_roll1;
    roll.DrawMode = 1;
    roll.AutoSize = true;
    const std::string& path = slot_text(g.picture_paths, g.picture_index);
    // An empty path is reported without trying to load it. A failed load is reported too.
    if (path.empty() || !roll.set_FileName(path)) missing_picture(g);
}

void hand_cursor(Guide& g) {
    // The cursor is set only when it differs from the current kind, so repeated moves do not reset
    // it.
    if (g.cursor_kind != 1) set_cursor_hand(g, g.main);
}

void default_cursor(Guide& g) {
    if (g.cursor_kind != 0) set_cursor_default(g, g.main);
}

// Next (+1) or previous (-1) picture of the card.
void leaf_pictures(Guide& g, int direction) {
    // A card without pictures ignores the arrows.
    if (g.picture_count < 1) return;
    // Taken before the pauses; still() turns false once another screen is on show.
    const StillOnShow still(g);
    int i = g.picture_index + direction;
    // Wraps around: with 4 pictures, 4 + 1 gives 1 and 1 - 1 gives 4.
    if (i > g.picture_count) i = 1;
    if (i < 1) i = g.picture_count;
    g.picture_index = static_cast<int16_t>(i);

    auto& m = g.main;
    m.fx_roll1.set_Transition(transition::arrow_step);
    m.fx_roll1.TransitionArmed = true;
    m.fx_roll1.Visible = false;
    // The hidden picture is let through the event loop before the next one is loaded.
    g.rt.loop().do_events();
    if (!still()) return;
    m.fx_roll1.Width = 2 * g.twips_per_pixel_x;
    load_picture(g);
    place_picture(g);
    m.fx_roll1.Visible = true;

    // The caption is hidden for its own pause before it gets the new text and counter.
    m.didaimg.Visible = false;
    g.rt.loop().do_events();
    if (!still()) return;
    m.didaimg.set_Caption(slot_text(g.picture_captions, g.picture_index));
    m.numero_img.set_Caption(counter_text(g));
    m.didaimg.Visible = true;
}

void arrow_click(Guide& g, int direction) {
    // Clicks are ignored while input is blocked.
    if (g.input_ready != 1) return;
    const ScreenKind& on_show = kind_on_show(g);
    // A kind's own arrow hook takes precedence over the card's leafing.
    if (on_show.picture_arrows)
        on_show.picture_arrows(g, direction);
    else if (on_show.picture_card)
        leaf_pictures(g, direction);
}

}  // namespace

void load_card_pictures(Guide& g) {
    auto& m = g.main;
    // 1-3. The card's own pictures (album pictures are left to the album).
    g.Data1.query("select * from immagini_schede where codice_scheda=" + platform::sql_num(g.current_code) +
                  " and album<>1 order by posizione");
    // rows counts every row read, the left-out ones included, and becomes picture_count.
    int16_t rows = 0;
    for (; !g.Data1.Eof(); g.Data1.MoveNext()) {
        ++rows;
        // A posizione that is not an int16, or lies outside the slots, skips the row, and so does
        // a null img.
        const auto slot = g.Data1.Fields("posizione").try_int16();
        const platform::Value& img = g.Data1.Fields("img");
        if (!slot || !valid_slot(*slot) || img.is_null()) continue;  // beyond the list: left out
        g.picture_paths[*slot] = media_path(g, "medie\\" + img.str() + ".bmp");
        g.picture_names[*slot] = img.str();
        g.picture_captions[*slot] = g.Data1.Fields("didascalia").str();
    }
    g.picture_count = rows;

    // 4-6. Caption, counter and arrows.
    place_on_stage(g, m.didaimg, 50, 413, 296, 50);
    place_on_stage(g, m.numero_img, 200, 463, 60, 50);
    // A card without pictures shows an empty strip rather than what an earlier card left in the slot.
    m.didaimg.set_Caption(g.picture_count > 0 ? slot_text(g.picture_captions, g.picture_index) : std::string());
    m.didaimg.Visible = true;
    // The arrows and the counter are placed and shown only for two or more pictures.
    if (g.picture_count > 1) {
        // Stage pixels (35, 463) and (357, 463) converted to twips from the stage origin.
        m.scrollprevious.Left = 35 * g.twips_per_pixel_x + g.stage_left;
        m.scrollprevious.Top = 463 * g.twips_per_pixel_y + g.stage_top;
        m.scrollnext.Left = 357 * g.twips_per_pixel_x + g.stage_left;
        m.scrollnext.Top = 463 * g.twips_per_pixel_y + g.stage_top;
        m.scrollprevious.Visible = true;
        m.scrollnext.Visible = true;
        m.numero_img.set_Caption(counter_text(g));
        m.numero_img.Visible = true;
    }

    // 8-11. The picture.
    m.fx_roll1.Visible = false;
    // The slot is emptied and hidden first, so a card without pictures leaves nothing of the
    // previous one.
    m.fx_roll1.set_FileName("");
    m.fx_roll1.Width = 1 * g.twips_per_pixel_x;
    if (g.picture_count == 0) return;
    const StillOnShow still(g);
    load_picture(g);
    place_picture(g);
    // The picture is made visible only after the pause, and only if the same screen is still on
    // show.
    g.rt.loop().do_events();
    if (!still()) return;
    m.fx_roll1.Visible = true;
}

namespace main_form {

void scrollnext_Click(Guide& g) { arrow_click(g, +1); }
void scrollprevious_Click(Guide& g) { arrow_click(g, -1); }
void scrollnext_MouseMove(Guide& g, int, int, float, float) { hand_cursor(g); }
void scrollprevious_MouseMove(Guide& g, int, int, float, float) { hand_cursor(g); }

void didaimg_MouseMove(Guide& g, int, int, float, float) {
    default_cursor(g);
    // The caption move hook is optional for each kind.
    if (const auto move = kind_on_show(g).picture_caption_move) move(g);
}

void didascheda_Click(Guide& g) {
    if (g.input_ready != 1) return;
    // Reopening the row on show replays the lead-in; other layouts ignore the click.
    if (has_slide_lead_in(current_layout_key(g))) open_screen_by_index(g, g.current_row);
}

void didascheda_MouseMove(Guide& g, int, int, float, float y) {
    // y comes in twips; the pixel value is kept in pointer_y.
    const int y_px = static_cast<int>(std::lround(y / g.twips_per_pixel_y));
    g.pointer_y = static_cast<int16_t>(y_px);
    const std::string& tipo = current_layout_key(g);
    auto& label = g.main.didascheda;
    if (has_slide_lead_in(tipo)) {
        // The title is measured in the window's font at the label's size.
        double text_w = 0, text_h = 0;
        platform::measure_text(label.Caption, g.main.FontName, label.FontSize, g.main.FontBold, false, 0, text_w,
                               text_h);
        const double label_w = double(label.Width) / g.twips_per_pixel_x;
        // The hand band is the bottom 15 px when the title fits the label's width, else 30 px. A
        // 60 px label with a fitting title shows the hand for y above 45.
        const int band = label_w >= text_w ? 15 : 30;
        const int h = label.Height / g.twips_per_pixel_y;
        if (y_px > h - band)
            hand_cursor(g);
        else
            default_cursor(g);
    } else if (tipo == layout::testo_img_approfondimento) {
        default_cursor(g);
        // On this layout a move over the title also clears the hovered target and leaves
        // didascalia visible but empty.
        g.hovered_target = -1;
        g.main.didascalia.set_Caption("");
        g.main.didascalia.Visible = true;
    } else {
        default_cursor(g);
    }
}

}  // namespace main_form
