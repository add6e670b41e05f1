#include "pictures/full_picture.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "engine/background.h"
#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_table.h"
#include "engine/still_on_show.h"
#include "guide/guide.h"
#include "platform/color.h"
#include "platform/strings.h"

namespace {

// The panel covers the stage; the large picture is centred in its top 470 px.
constexpr int kPanelWidth = platform::kStageWidth, kPanelHeight = platform::kStageHeight, kPictureArea = 470;

bool valid_slot(int i) { return i >= 0 && i <= kLastPictureSlot; }

std::string large_picture_path(Guide& g) {
    if (!valid_slot(g.picture_index)) return {};
    return media_path(g, "full\\" + g.picture_names[size_t(g.picture_index)] + "n.jpg");
}

const std::string& caption_of(const Guide& g) {
    static const std::string kNone;
    return valid_slot(g.picture_index) ? g.picture_captions[size_t(g.picture_index)] : kNone;
}

// Loads the large picture of picture_index into imgfull. A picture that cannot
// be loaded is reported; imgfull then covers the picture area, empty, so that a
// click still closes the view.
void load_large_picture(Guide& g) {
    platform::ImageBox& img = g.main.imgfull;
    img.DrawMode = 1;
    img.AutoSize = true;
    const std::string path = large_picture_path(g);
    if (path.empty() || !img.set_FileName(path)) {
        g.rt.message_box("immagine: " + path + " mancante", g.title_text);
        img.Width = kPanelWidth * g.twips_per_pixel_x;
        img.Height = kPictureArea * g.twips_per_pixel_y;
    }
}

// imgfull centred in the top 470 px of the panel (panel pixels).
void centre_large_picture(Guide& g) {
    platform::ImageBox& img = g.main.imgfull;
    const int w = img.picture() ? img.PictureWidth() : kPanelWidth;
    const int h = img.picture() ? img.PictureHeight() : kPictureArea;
    img.Left = ((kPanelWidth - w) / 2) * g.twips_per_pixel_x;
    img.Top = ((kPictureArea - h) / 2) * g.twips_per_pixel_y;
}

int arrow_top(const Guide& g) { return g.rt.screen_width_px() == platform::kStageWidth ? 438 : 463; }

// A close during an open (a new background came in while events ran) ends the open.
bool closed_since(const Guide& g, uint64_t serial) { return g.full_picture_serial != serial; }

void page(Guide& g, int step) {
    if (g.input_ready != 1) return;
    g.input_ready = 0;
    const uint64_t serial = g.full_picture_serial;
    const int count = g.picture_count;
    if (count >= 1) {
        int i = g.picture_index + step;
        if (i > count) i = 1;
        if (i < 1) i = count;
        g.picture_index = static_cast<int16_t>(i);
    }
    platform::ImageBox& img = g.main.imgfull;
    img.Visible = false;
    load_large_picture(g);
    g.rt.loop().do_events();
    if (closed_since(g, serial)) return;
    img.set_Transition(transition::arrow_step);
    img.TransitionArmed = true;
    centre_large_picture(g);
    img.Visible = true;
    g.main.dida_immagine_full.set_Caption(caption_of(g));
    g.input_ready = 1;
}

}  // namespace

void show_full_picture(Guide& g) {
    forms::MainForm& m = g.main;
    g.input_ready = 0;
    const uint64_t serial = ++g.full_picture_serial;
    const platform::Color white = platform::rgb(255, 255, 255), black = platform::rgb(0, 0, 0);
    for (platform::ArrowShape* a : {&m.scrollprev_full, &m.scrollnext_full}) {
        a->FillColor = a->LineColor = white;
        a->BackColor = black;
    }
    m.dida_immagine_full.ForeColor = white;
    // The panel takes the window's colour, but for white: on a white panel the
    // white arrows and caption could not be seen, so it is black then.
    m.fullpict.BackColor = m.BackColor == white ? black : m.BackColor;
    m.fullpict.Move(g.stage_left, g.stage_top, kPanelWidth * g.twips_per_pixel_x, kPanelHeight * g.twips_per_pixel_y);
    m.fullpict.ZOrder(0);
    m.dida_immagine_full.FontSize = m.didaimg.FontSize;
    m.dida_immagine_full.FontName = "arial";
    m.dida_immagine_full.FontBold = true;

    if (kind_on_show(g).shows_full_pictures) {
        load_large_picture(g);
        g.rt.loop().do_events();
        if (closed_since(g, serial)) return;
        m.dida_immagine_full.set_Caption(caption_of(g));
        if (g.picture_count > 1) {
            const int top = arrow_top(g);
            m.scrollprev_full.Move(5 * g.twips_per_pixel_x, top * g.twips_per_pixel_y);
            m.scrollnext_full.Move(630 * g.twips_per_pixel_x, top * g.twips_per_pixel_y);
        }
    }
    if (g.picture_count <= 1) m.scrollprev_full.Visible = m.scrollnext_full.Visible = false;
    centre_large_picture(g);
    m.imgfull.Visible = true;
    m.dida_immagine_full.Move(15 * g.twips_per_pixel_x, 453 * g.twips_per_pixel_y, 610 * g.twips_per_pixel_x,
                              27 * g.twips_per_pixel_y);
    m.dida_immagine_full.Visible = true;
    m.fullpict.Visible = true;
    g.rt.invalidate();
    g.rt.loop().do_events();
    if (closed_since(g, serial)) return;
    if (g.picture_count > 1) m.scrollprev_full.Visible = m.scrollnext_full.Visible = true;
    g.input_ready = 1;
}

void close_full_picture(Guide& g) {
    forms::MainForm& m = g.main;
    g.input_ready = 0;
    ++g.full_picture_serial;
    m.fullpict.Visible = false;
    m.imgfull.set_FileName("");
    m.imgfull.Visible = false;
    m.dida_immagine_full.Visible = false;
    m.scrollprev_full.Visible = m.scrollnext_full.Visible = false;
    drop_history_top(g);
    if (const auto closed = kind_on_show(g).full_view_closed) closed(g);
    g.input_ready = 1;
}

namespace {

// The view closed in place with the close given: the click on the picture
// closes it itself, the back command through the engine's close routine.
// Each pause may take a click or the end of a clip: when another screen opened
// in it, nothing more is done for this one; when the view was closed in it (a
// second click on the picture), it is not closed again, as that would drop a
// second history entry.
void close_in_place_with(Guide& g, void (*close)(Guide&)) {
    forms::MainForm& m = g.main;
    const StillOnShow still(g);
    const uint64_t serial = g.full_picture_serial;
    const int i = g.picture_index;
    if (kind_on_show(g).strip_follows_full_view && valid_slot(i) && !g.picture_paths[size_t(i)].empty()) {
        m.fx_roll1.set_FileName(g.picture_paths[size_t(i)]);
        const double left = 201 - m.fx_roll1.PictureWidth() / 2.0;
        m.fx_roll1.Left = static_cast<int32_t>(std::lround(left * g.twips_per_pixel_x)) + g.stage_left;
        m.fx_roll1.Top = 167 * g.twips_per_pixel_y + g.stage_top;
        m.fx_roll1.Visible = true;
        m.didaimg.set_Caption(g.picture_captions[size_t(i)]);
        m.numero_img.set_Caption(std::to_string(i) + "/" + std::to_string(g.picture_count));
    }
    bool hid_didaimg = false, hid_didascheda = false;
    if (m.didaimg.Visible) {
        m.didaimg.Visible = false;
        hid_didaimg = true;
        g.rt.loop().do_events();
        if (!still()) return;
    }
    if (m.didascheda.Visible && !closed_since(g, serial)) {
        m.didascheda.Visible = false;
        hid_didascheda = true;
        g.rt.loop().do_events();
        if (!still()) return;
    }
    if (!closed_since(g, serial)) {
        close(g);
        g.rt.loop().do_events();
        if (!still()) return;
    }
    // A kind that puts its captions back itself has done so in the close.
    if (kind_on_show(g).full_view_closed) return;
    if (hid_didaimg) m.didaimg.Visible = true;
    if (hid_didascheda) m.didascheda.Visible = true;
    g.rt.loop().do_events();
}

}  // namespace

void close_full_picture_in_place(Guide& g) {
    close_in_place_with(g, [](Guide& gg) {
        if (const auto close = gg.services.close_full_picture) close(gg);
    });
}

void register_full_picture(Guide& g) {
    g.services.show_full_picture = show_full_picture;
    g.services.close_full_picture_in_place = close_full_picture_in_place;
    // A close that comes with a new background (the screen on show is being
    // replaced) leaves input blocked until the new screen has been built.
    g.services.close_full_picture = [](Guide& gg) {
        const int16_t ready = gg.input_ready;
        close_full_picture(gg);
        if (ready != 1) gg.input_ready = ready;
    };
}

namespace main_form {

void imgfull_Click(Guide& g) {
    if (g.input_ready != 1) return;
    close_in_place_with(g, close_full_picture);
}

void scrollnext_full_Click(Guide& g) { page(g, +1); }
void scrollprev_full_Click(Guide& g) { page(g, -1); }

void imgfull_MouseMove(Guide& g, int, int, float, float) {
    if (g.cursor_kind != 3) set_cursor_lens_alt(g, g.main);
    forms::MainForm& m = g.main;
    if (m.tendina.Visible) {
        for (platform::ImageBox* c : {&m.tenda1, &m.tenda2, &m.tenda3, &m.tenda4, &m.tendina}) c->Visible = false;
    }
}

void scrollnext_full_MouseMove(Guide& g, int, int, float, float) {
    if (g.cursor_kind != 1) set_cursor_hand(g, g.main);
}
void scrollprev_full_MouseMove(Guide& g, int, int, float, float) {
    if (g.cursor_kind != 1) set_cursor_hand(g, g.main);
}
void dida_immagine_full_MouseMove(Guide& g, int, int, float, float) {
    if (g.cursor_kind != 0) set_cursor_default(g, g.main);
}

}  // namespace main_form
