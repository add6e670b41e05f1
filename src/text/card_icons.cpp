#include "text/card_icons.h"

#include <algorithm>
#include <cmath>

#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/still_on_show.h"
#include "guide/guide.h"
#include "platform/database.h"
#include "platform/labels.h"
#include "platform/paths.h"
#include "platform/title_file.h"
#include "text/text_pane.h"

namespace {

// The in-depth window's place and size on the stage, pixels.
constexpr int kDepthX = 110, kDepthY = 70, kDepthW = 420, kDepthH = 330, kDepthMargin = 14;

bool valid_child(const Guide& g, int index) { return index >= 1 && index <= std::min<int>(g.child_icon_count, 8); }

void hand(Guide& g) {
    if (g.cursor_kind != 1) set_cursor_hand(g, g.main);
}

void strip_icon_move(Guide& g, int index) {
    if (g.cursor_kind != 2) set_cursor_lens(g, g.main);
    if (index < 1 || index > g.picture_count || index > 100) return;
    auto& caption = g.main.didaimg;
    const std::string& text = g.picture_captions[index];
    if (caption.Visible && caption.Caption == text) return;  // no flicker over the same icon
    caption.Visible = false;
    caption.set_Caption("");
    const StillOnShow still(g);
    g.rt.loop().do_events();
    // A screen opened in the pause has its own caption (or none).
    if (!still()) return;
    caption.set_Caption(text);
    caption.Visible = true;
}

void child_icon_move(Guide& g, int index) {
    hand(g);
    const ScreenRow& card = row_at(g, g.current_row);
    if (card.tipo == layout::videoaudioicona_testo_img) return;
    if (!valid_child(g, index)) {  // the narration icon: no child card behind it
        g.hovered_target = 0;
        return;
    }
    const int32_t code = g.child_icon_codes[index];
    g.target_row = find_screen_row(g, card.padre);
    if (g.target_row >= 0 && row_at(g, g.target_row).tipo == layout::testo_img_approfondimento) {
        g.hovered_target = code;
        return;
    }
    if (g.hovered_target == code) return;  // the caption stands
    g.hovered_target = code;
    g.target_row = find_screen_row(g, code);
    const ScreenRow& child = row_at(g, g.target_row);

    auto& caption = g.main.didascalia;
    caption.ForeColor =
        platform::color_clamped(child.visited != 0 ? g.colour_caption_visited : g.colour_caption_unvisited);
    double w_px = 0, h_px = 0;
    platform::measure_text(child.testo, caption.FontName, caption.FontSize, caption.FontBold, false, 0, w_px, h_px);
    const auto& icon = g.main.icona_app[index];
    const int32_t w = int32_t(std::ceil(w_px)) * g.twips_per_pixel_x;
    const int32_t stage_right = g.stage_left + platform::kStageWidth * g.twips_per_pixel_x;
    caption.Left = icon.Left + w > stage_right ? stage_right - w - 10 * g.twips_per_pixel_x : icon.Left;
    caption.Top = icon.Top + icon.Height + 8 * g.twips_per_pixel_y;
    caption.set_Caption(child.testo);
    caption.Visible = true;
}

void child_icon_click(Guide& g, int index) {
    const ScreenRow& card = row_at(g, g.current_row);
    if (card.tipo == layout::videoaudioicona_testo_img) {
        // The card again as a video card, keeping its text; nothing is pushed.
        g.keep_mode = keep::viewer;
        open_kind(g, kind::scheda_videoaudiotestoimg);
        g.keep_mode = keep::nothing;
        return;
    }
    if (card.tipo == layout::testo_img_audioicona) {
        play_sound(g, media_path(g, "audio\\" + card.prefisso + ".wav"));
        return;
    }
    if (!valid_child(g, index)) return;
    g.hovered_target = g.child_icon_codes[index];
    g.target_row = find_screen_row(g, g.hovered_target);
    mark_visited(g, g.target_row);
    g.card_saved_text = text_document_path(g, int64_t(g.child_icon_codes[index]) * 10 + 1);
    if (g.cursor_kind != 0) set_cursor_default(g, g.main);
    show_depth_text(g, g.card_saved_text);
}

// The transport buttons of a video card: 1 plays from the start, 2 resumes
// (both leave the pause button on show), 3 pauses (and shows the play button).
void video_button_click(Guide& g, int index) {
    auto& icons = g.main.icona_app;
    if (index < 1 || index > 3 || !icons.exists(2) || !icons.exists(3)) return;
    g.main.video.set_Command(index == 1   ? platform::video_command::play
                             : index == 2 ? platform::video_command::resume
                                          : platform::video_command::pause);
    icons[2].Visible = index == 3;
    icons[3].Visible = index != 3;
}

}  // namespace

void show_depth_text(Guide& g, const std::string& path) {
    {
        if (!platform::title_file_readable(path)) {
            g.rt.message_box("testo: " + path + " mancante", g.title_text);
            return;
        }
    }
    forms::DepthForm& f = g.approfondimento;
    f.Caption = g.title_text;
    const int tx = g.twips_per_pixel_x, ty = g.twips_per_pixel_y;
    f.Move(g.stage_left + kDepthX * tx, g.stage_top + kDepthY * ty, kDepthW * tx, kDepthH * ty);
    platform::RichText& t = f.testo;
    t.Left = kDepthMargin * tx;
    t.Top = kDepthMargin * ty;
    t.Width = (kDepthW - 2 * kDepthMargin) * tx;
    t.Height = (kDepthH - 2 * kDepthMargin) * ty;
    t.NewDocument();
    t.FileName = path;
    t.FileFormat = platform::RichText::kFormatAtx;
    // The whole text in arial at the guide's size, formatted as it is read.
    const double size = 10.0 * g.font_scale;
    t.LoadFile([size](platform::richtext::Document& doc, int32_t start, int32_t end, size_t) {
        doc.apply_style(start, end, [size](platform::richtext::Style& s) {
            s.font_name = "arial";
            if (size > 0 && size <= 1638) s.font_size = size;  // the pane's range of sizes
        });
    });
    t.set_SelStart(0);
    t.Visible = true;
    t.Click = [&g] { depth_form::Form_Click(g); };
    f.Click = [&g] { depth_form::Form_Click(g); };
    f.ShowModal();
    // Back on the card the pointer is no longer over the icon that was clicked:
    // its caption goes, and the next icon pointed at shows its own afresh.
    g.main.didascalia.Visible = false;
    g.main.didascalia.set_Caption("");
    g.hovered_target = -1;
}

namespace depth_form {

void Form_Click(Guide& g) { g.approfondimento.Hide(); }

}  // namespace depth_form

void strip_icon_Click(Guide& g, int index) {
    if (g.input_ready != 1) return;
    if (index < 1 || index > g.picture_count) return;
    // Without the full-screen view nothing is pushed, so input is not left blocked.
    if (!g.services.show_full_picture) return;
    g.input_ready = 0;
    push_history(g);
    g.picture_index = int16_t(index);
    auto show = g.services.show_full_picture;
    show(g);
}

void strip_icon_MouseMove(Guide& g, int index, int, int, float, float) {
    if (g.input_ready == 1) strip_icon_move(g, index);
}

void child_icon_Click(Guide& g, int index) {
    if (g.input_ready == 1) child_icon_click(g, index);
}

void child_icon_MouseMove(Guide& g, int index, int, int, float, float) {
    if (g.input_ready == 1) child_icon_move(g, index);
}

void video_button_Click(Guide& g, int index) {
    if (g.input_ready == 1) video_button_click(g, index);
}

void video_button_MouseMove(Guide& g, int, int, int, float, float) {
    if (g.input_ready == 1) hand(g);
}

namespace main_form {

void card_icon_Click(Guide& g, int index) {
    if (const auto click = kind_on_show(g).icon_click) click(g, index);
}

void card_icon_MouseMove(Guide& g, int index, int button, int shift, float x, float y) {
    if (const auto move = kind_on_show(g).icon_move) move(g, index, button, shift, x, y);
}

}  // namespace main_form
