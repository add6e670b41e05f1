/*
 * Shows the picture album: a tree list of entries on the left, and a 4 x 4 grid of thumbnails for
 * the entry in current_code. A click on a list row loads that entry's pictures from
 * immagini_schede into the picture arrays and fills the first page. A page step moves one row: the
 * incoming row is loaded into slots 17..20, all twenty slots slide 8 pixels a frame for ten frames
 * on the event loop, and settle_page then copies the pictures back into slots 1..16.
 * album_first_picture is the picture in slot 1, and history saves it.
 */
#include "pictures/album.h"

#include <algorithm>
#include <string>

#include "engine/background.h"
#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/list_arrows.h"
#include "engine/screen_kinds.h"
#include "engine/screen_names.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/still_on_show.h"
#include "engine/toolbar.h"
#include "guide/guide.h"
#include "pictures/album_tree.h"
#include "pictures/hover_album.h"
#include "platform/database.h"

namespace {

constexpr int kPageSlots = 16;                // icona(1..16): the page
constexpr int kAllSlots = 20;                 // icona(17..20): the row that slides in
constexpr int kCell = 80;                     // pixels of a thumbnail cell
constexpr int kMaxPictures = 100;             // the picture list holds 1..100
constexpr int kSlideFrames = 10;              // a page step moves one row in ten frames...
constexpr int kFrameStep = 8;                 // ...of 8 pixels each,
constexpr double kFrameSeconds = 1.0 / 60.0;  // at 60 frames a second
// The values of album_slide_direction and list_scroll_direction; a slide direction of 0 means no
// slide is running.
constexpr int16_t kDown = 1, kUp = 2;

// Stage geometry.
constexpr int16_t kPaneX = 268, kPaneY = 115;
constexpr int16_t kListX = 20, kListY = 114, kListW = 215, kListH = 310;
constexpr int16_t kCaptionY = 45, kCaptionH = 40;
constexpr int16_t kListArrowX = 223;

// Slots 1..20 of icona are used: 1..16 for the page and 17..20 for the row that slides in.
platform::ImageBox& slot(Guide& g, int k) { return g.main.icona[k]; }

// Picture numbers count from 1 and must lie within both picture_count and the 100-entry arrays.
bool valid_picture(const Guide& g, int p) { return p >= 1 && p <= g.picture_count && p <= kMaxPictures; }

std::string thumbnail_path(const Guide& g, int p) {
    // An index outside 0..100 does not read the array and uses an empty name.
    const std::string name = p >= 0 && p <= kMaxPictures ? g.picture_names[size_t(p)] : std::string();
    return media_path(g, "ico_alb\\" + name + "n.jpg");
}

// Puts slot k at cell c of the grid (c may lie below or above the page).
void place_in_cell(Guide& g, int k, int c) {
    platform::ImageBox& s = slot(g, k);
    // Negative cells wrap into columns 0..3, and every negative cell goes to row -1. For example,
    // c = -4 gives column 0, row -1, one row above the grid, and c = 17 gives column 1, row 4, the
    // row below it. Places are in twips from the grid's corner, with no stage offset.
    const int col = ((c % 4) + 4) % 4;
    const int row = c >= 0 ? c / 4 : -1;
    s.Left = col * kCell * g.twips_per_pixel_x;
    s.Top = row * kCell * g.twips_per_pixel_y;
}

// Loads the thumbnail of picture p into slot k. One that cannot be loaded
// leaves the slot empty and is reported; the caller goes on.
void load_thumbnail(Guide& g, int k, int p) {
    platform::ImageBox& s = slot(g, k);
    const std::string path = thumbnail_path(g, p);
    // When either check fails, the slot is emptied and a message box names the missing file;
    // whether the slot is visible is left to the caller.
    if (!valid_picture(g, p) || path.empty() || !s.set_FileName(path)) {
        s.set_FileName("");
        g.rt.message_box("immagine: " + g.media_root + "ico_alb\\" +
                             (p >= 0 && p <= kMaxPictures ? g.picture_names[size_t(p)] : std::string()) + "n.jpg" +
                             " mancante",
                         g.title_text);
    }
}

void empty_slots(Guide& g) {
    for (int k = 1; k <= kAllSlots; ++k) {
        slot(g, k).Visible = false;
        slot(g, k).set_FileName("");
    }
}

void focus_search_box(Guide& g, bool on) {
    // Without that service, focus is left as it is.
    if (g.services.search_box_focus) g.services.search_box_focus(g, on);
}

void place_caption(Guide& g) {
    forms::MainForm& m = g.main;
    // The caption takes the pane's left and width, at y 45 on the stage and 40 pixels high; only
    // its top adds stage_top, because the pane's Left already includes the stage offset.
    m.didaimg.Left = m.sf_album.Left;
    m.didaimg.Width = m.sf_album.Width;
    m.didaimg.Top = kCaptionY * g.twips_per_pixel_y + g.stage_top;
    m.didaimg.Height = kCaptionH * g.twips_per_pixel_y;
}

// The full-screen view has closed over the album: the caption, emptied, goes
// back to its place above the thumbnails (a close in place leaves it hidden).
void caption_after_full_view(Guide& g) {
    // icona_Click moved the caption off screen before the full view opened; place_caption brings
    // it back.
    g.main.didaimg.set_Caption("");
    place_caption(g);
    g.rt.invalidate();
}

// The rows of the entry current_code, in posizione order; more than 100 keep
// the first 100. A Null img or didascalia reads as an empty text.
void load_entry_pictures(Guide& g) {
    platform::RecordSet& rs = g.Data1;
    int16_t n = 0;
    // Entries are stored from index 1, so the hundredth row lands in the arrays' last entry. A
    // failed query or an entry with no rows gives picture_count 0.
    if (rs.query("select * from immagini_schede where codice_scheda=" + platform::sql_num(g.current_code) +
                 " order by posizione")) {
        for (; !rs.Eof() && n < kMaxPictures; rs.MoveNext()) {
            ++n;
            const std::string img = rs.Fields("img").str();
            g.picture_paths[size_t(n)] = media_path(g, "medie\\" + img + ".jpg");
            g.picture_names[size_t(n)] = img;
            g.picture_captions[size_t(n)] = rs.Fields("didascalia").str();
        }
    }
    g.picture_count = n;
}

// Thumbnails of pictures first .. first + count - 1 into slots 1.., one by
// one with pending events between. False when another screen took over.
bool fill_slots(Guide& g, int first, int count) {
    // Slot k + 1 gets picture first + k at cell k. After each slot, pending events run, and the
    // fill stops if another screen or another kind took over.
    const StillOnShow still(g);
    for (int k = 0; k < count; ++k) {
        load_thumbnail(g, k + 1, first + k);
        place_in_cell(g, k + 1, k);
        slot(g, k + 1).Visible = true;
        g.rt.loop().do_events();
        if (!still() || g.screen_kind != kind::album) return false;
    }
    return true;
}

// The first page of a freshly clicked entry, with its page arrows.
bool fill_first_page(Guide& g) {
    g.album_first_picture = 1;
    // Only an entry with more than 16 pictures shows the down arrow.
    if (!fill_slots(g, 1, std::min<int>(g.picture_count, kPageSlots))) return false;
    if (g.picture_count > kPageSlots) g.main.scrolldown[0].Visible = true;
    return true;
}

// The page of album_first_picture, as the build shows it (a reopen through back).
void fill_page_for_build(Guide& g) {
    forms::MainForm& m = g.main;
    if (g.picture_count <= kPageSlots) {
        fill_slots(g, 1, g.picture_count);
        return;
    }
    // A page that the pictures no longer reach starts from the first again.
    const int first = g.album_first_picture;
    // A restored first picture is kept only if it lies within the pictures and starts a row (1, 5,
    // 9, ...). For example, with 30 pictures a saved 21 is kept, but a saved 31 falls back to 1.
    const int f = (first >= 1 && first <= g.picture_count && (first - 1) % 4 == 0) ? first : 1;
    g.album_first_picture = static_cast<int16_t>(f);
    // The slot count is the number of pictures from f to the end, at most 16. For example, 30
    // pictures from f = 21 give min(9, 15) + 1 = 10 slots.
    if (!fill_slots(g, f, std::min(g.picture_count - f, kPageSlots - 1) + 1)) return;
    // The first page shows only the down arrow. A page whose 16 slots reach past the last picture
    // shows only the up arrow; for example, 30 pictures from f = 17 need pictures up to 32. Any
    // other page shows both arrows.
    if (f == 1) {
        m.scrolldown[0].Visible = true;
        m.scrollup[0].Visible = false;
    } else if (g.picture_count < f + kPageSlots) {
        m.scrolldown[0].Visible = false;
        m.scrollup[0].Visible = true;
    } else {
        m.scrolldown[0].Visible = true;
        m.scrollup[0].Visible = true;
    }
}

void place_arrows(Guide& g) {
    forms::MainForm& m = g.main;
    // pane_right is the pane's right edge in stage pixels. The page arrows go 6 pixels to its
    // right, above and below the list's height, and the list arrows go at x 223. All four start
    // hidden and are brought to the front.
    const int16_t pane_right = static_cast<int16_t>(kPaneX + m.sf_album.Width / g.twips_per_pixel_x);
    auto at = [&](platform::Control& c, int x, int y) {
        c.Left = x * g.twips_per_pixel_x + g.stage_left;
        c.Top = y * g.twips_per_pixel_y + g.stage_top;
    };
    at(m.scrollup[0], pane_right + 6, kListY - 6);
    at(m.scrolldown[0], pane_right + 6, kListY + kListH + 5);
    at(m.scrollup[1], kListArrowX, kListY - 8);
    at(m.scrolldown[1], kListArrowX, kListY + kListH + 5);
    for (int i = 0; i < 2; ++i) {
        m.scrollup[i].Visible = m.scrolldown[i].Visible = false;
        m.scrollup[i].ZOrder(0);
        m.scrolldown[i].ZOrder(0);
    }
}

// ---- The page slide ----

void end_slide(Guide& g) {
    // Cancels a pending frame, so none runs after the slide ends. Direction 0 makes
    // album_slide_running false.
    if (g.album_slide_event) g.rt.loop().cancel(g.album_slide_event);
    g.album_slide_event = 0;
    g.album_slide_frame = 0;
    g.album_slide_direction = 0;
}

void schedule_next_frame(Guide& g) {
    const StillOnShow still(g);
    // Frames are timed from album_slide_start rather than from the last frame, so a late frame
    // does not push back the ones after it. With album_slide_frame at 3, the next frame is due at
    // start + 4/60 s.
    const double due = g.album_slide_start + (g.album_slide_frame + 1) * kFrameSeconds;
    // still is captured by value, so the check runs when the frame fires. If another screen took
    // over, the slide ends without moving any slot.
    g.album_slide_event = g.rt.loop().schedule_at(due, [&g, still] {
        g.album_slide_event = 0;
        if (!still() || g.screen_kind != kind::album) {
            end_slide(g);
            return;
        }
        album_slide_frame(g);
    });
}

// The row that slid in takes its place in the page; the slots go back to their cells.
void settle_page(Guide& g) {
    // After a down step, slot c + 1 takes the picture of slot c + 5, so the row that slid in
    // becomes the page's last row.
    const int f = g.album_first_picture;
    if (g.album_slide_direction == kDown) {
        for (int c = 0; c < kPageSlots; ++c) {
            slot(g, c + 1).set_Picture(slot(g, c + 5).picture());
            place_in_cell(g, c + 1, c);
        }
        for (int k = kPageSlots + 1; k <= kAllSlots; ++k) slot(g, k).Visible = false;
        // A last page that is not full: the slots beyond the last picture go.
        for (int k = kPageSlots; k >= g.picture_count - f + 2; --k)
            if (k >= 1) slot(g, k).Visible = false;
    } else {
        for (int k = kPageSlots + 1; k <= kAllSlots; ++k) slot(g, k).Visible = false;
        // Slots are filled from the bottom upward, so each slot c - 3 is read before it is itself
        // overwritten.
        for (int c = kPageSlots - 1; c >= 4; --c) {
            slot(g, c + 1).set_Picture(slot(g, c - 3).picture());
            place_in_cell(g, c + 1, c);
            slot(g, c + 1).Visible = true;
        }
        for (int c = 0; c < 4; ++c) {
            // The row that slid in from above, in slots 17..20, becomes the first row of the page.
            slot(g, c + 1).set_Picture(slot(g, c + 17).picture());
            place_in_cell(g, c + 1, c);
        }
    }
    // The spare row is emptied. Input, turned off by album_page_step, comes back only here, when
    // the slide is finished.
    for (int k = kPageSlots + 1; k <= kAllSlots; ++k) slot(g, k).set_FileName("");
    end_slide(g);
    g.rt.invalidate();
    g.input_ready = 1;
}

}  // namespace

bool album_slide_running(const Guide& g) { return g.album_slide_direction != 0; }

void album_slide_frame(Guide& g) {
    if (!album_slide_running(g)) return;
    // A frame run directly (not from the loop) takes the place of the one due.
    if (g.album_slide_event) g.rt.loop().cancel(g.album_slide_event);
    g.album_slide_event = 0;
    // The step is 8 pixels a frame, upward (negative) for a down step. Ten frames move 80 pixels,
    // which is one cell.
    const int32_t step = kFrameStep * g.twips_per_pixel_y * (g.album_slide_direction == kDown ? -1 : 1);
    for (int k = 1; k <= kAllSlots; ++k) slot(g, k).Top += step;
    ++g.album_slide_frame;
    g.rt.invalidate();
    if (g.album_slide_frame >= kSlideFrames)
        settle_page(g);
    else
        schedule_next_frame(g);
}

void album_page_step(Guide& g, int16_t direction) {
    if (g.screen_kind != kind::album || album_slide_running(g)) return;
    forms::MainForm& m = g.main;
    if (direction == kDown) {
        // n is the offset of the last incoming picture past f + 12. For example, 30 pictures with
        // a first picture of 13 give f = 17 and n = 1, so pictures 29 and 30 go into slots 17 and
        // 18. With 28 pictures n is -1, since no picture lies below the page.
        const int f = g.album_first_picture + 4;
        const int n = std::min(g.picture_count - f - 12, 3);
        if (g.album_first_picture < 1 || n < 0) return;  // no picture below the page
        g.input_ready = 0;
        g.album_first_picture = static_cast<int16_t>(f);
        // The down arrow hides once the new page reaches the last picture.
        if (f + kPageSlots > g.picture_count) m.scrolldown[0].Visible = false;
        m.scrollup[0].Visible = true;
        for (int c = kPageSlots; c <= kPageSlots + n; ++c) {
            load_thumbnail(g, c + 1, f + c - 4);
            place_in_cell(g, c + 1, c);
            slot(g, c + 1).Visible = true;
        }
    } else if (direction == kUp) {
        const int f = g.album_first_picture - 4;
        if (f < 1) return;  // the first page already
        g.input_ready = 0;
        g.album_first_picture = static_cast<int16_t>(f);
        if (f == 1) m.scrollup[0].Visible = false;
        m.scrolldown[0].Visible = true;
        for (int c = kPageSlots; c < kAllSlots; ++c) {
            load_thumbnail(g, c + 1, f + c - kPageSlots);
            // Cells -4..-1 are the row above the grid, into which pictures f..f+3 are loaded.
            place_in_cell(g, c + 1, c - kAllSlots);  // one row above the page
            slot(g, c + 1).Visible = true;
        }
    } else {
        return;
    }
    // The slide starts with input still off; the first frame is due 1/60 s after now.
    g.album_slide_direction = direction;
    g.album_slide_frame = 0;
    g.album_slide_start = g.rt.loop().now();
    schedule_next_frame(g);
}

void update_album_list_arrows(Guide& g) { update_tree_list_arrows(g, g.main.lista_album); }

void open_album(Guide& g) { open_fixed_screen(g, kind::album, toolbar::album, "album.bmp"); }

void build_album(Guide& g) {
    forms::MainForm& m = g.main;
    platform::TreeList& list = m.lista_album;
    const StillOnShow still(g);
    play_background_music(g);
    if (!still()) return;
    focus_search_box(g, true);

    list.FontSize = 8.25 * g.font_scale;
    list.ItemColor = g.colour_index;
    list.SelectedItemColor = g.colour_index_hover;
    place_on_stage(g, list, kListX, kListY, kListW, kListH);

    // The pane; without its picture it keeps the size of the 4 x 4 grid.
    if (!m.sf_album.set_FileName(media_path(g, "utility\\album2.bmp"))) {
        m.sf_album.Width = 4 * kCell * g.twips_per_pixel_x;
        m.sf_album.Height = 4 * kCell * g.twips_per_pixel_y;
    }
    m.sf_album.Left = kPaneX * g.twips_per_pixel_x + g.stage_left;
    m.sf_album.Top = kPaneY * g.twips_per_pixel_y + g.stage_top;
    m.sf_album.Visible = true;
    place_arrows(g);
    place_caption(g);

    // A fresh open collapses and deselects every row and scrolls to the top, with UpdateMode at 0
    // while it runs and then restored. A reopen from history keeps the list as it was.
    if (g.restoring_from_history != 1) {
        const int saved = list.UpdateMode;
        list.UpdateMode = 0;
        for (int32_t r = 0; r < list.ListCount(); ++r) {
            if (list.Expanded(r)) list.set_Expanded(r, false);
            if (list.Selected(r)) list.set_Selected(r, false);
        }
        list.set_TopIndex(0);
        list.UpdateMode = saved;
    }
    list.Visible = true;
    list.Refresh();
    update_album_list_arrows(g);

    // Code 0 shows no thumbnails.
    if (g.current_code > 0) {
        load_entry_pictures(g);
        fill_page_for_build(g);
        if (!still()) return;
    }
    // Cleared once the build has used it, so the next fresh open resets the list.
    g.restoring_from_history = 0;
    g.intro_played = 0;

    // fx_roll2 is the index button's roll-over: loaded here, drawn with DrawMode 0 and kept
    // hidden.
    m.fx_roll2.set_FileName(media_path(g, "utility\\rollidx.bmp"));
    m.fx_roll2.DrawMode = 0;
    m.fx_roll2.Visible = false;
    g.input_ready = 1;
}

void close_album(Guide& g) {
    const StillOnShow still(g);
    forms::MainForm& m = g.main;
    // The slide ends first, so no pending frame runs on a closed album.
    end_slide(g);
    focus_search_box(g, false);
    m.fx_roll2.DrawMode = 1;
    m.fx_roll2.SourceX = m.fx_roll2.SourceY = 0;
    m.fx_roll2.set_FileName("");
    m.fx_roll2.Visible = false;
    m.lista_album.Visible = false;
    m.sf_album.Visible = false;
    m.sf_album.set_FileName("");
    empty_slots(g);
    m.didaimg.Visible = false;
    m.didaimg.set_Caption("");
    g.rt.loop().do_events();
    if (!still()) return;
    // The arrows are hidden only if the album is still on show after the events ran.
    for (int i = 0; i < 2; ++i) m.scrollup[i].Visible = m.scrolldown[i].Visible = false;
}

void register_album_kind(Guide& g) {
    register_screen_kind(g, kind::album,
                         {.open = open_album,
                          .build = build_album,
                          .close = close_album,
                          // The album keeps its first thumbnail; its builder then uses the saved state.
                          .save_history =
                              [](Guide& gg, HistoryEntry& e) {
                                  // The saved code and first picture let build_album show the same
                                  // entry and page again. restoring_from_history keeps the list's
                                  // state, and the first picture is clamped to int16.
                                  e.code = gg.current_code;
                                  e.view2 = gg.album_first_picture;
                              },
                          .restore_history =
                              [](Guide& gg, const HistoryEntry& e) {
                                  gg.restoring_from_history = 1;
                                  gg.current_code = e.code;
                                  gg.album_first_picture = clamp_to_i16(nearest_int(e.view2));
                                  return true;
                              },
                          .hover = hover_album,
                          // The index button.
                          .roll2_click =
                              [](Guide& gg) {
                                  // The index opens with current_code 0, after the album is pushed
                                  // onto history.
                                  if (!can_open_kind(gg, kind::indice)) return;
                                  push_history(gg);
                                  gg.current_code = 0;
                                  open_kind(gg, kind::indice);
                              },
                          .roll2_move = hand_on_move,
                          // The list timer slides the thumbnails while an arrow is held.
                          .list_timer = main_form::lista_album_VScroll,
                          .ignores_index_command = true,
                          .shows_full_pictures = true,
                          // The caption names the thumbnail under the pointer: a move over it hides it.
                          .picture_caption_move =
                              [](Guide& gg) {
                                  if (gg.main.didaimg.Visible) gg.main.didaimg.Visible = false;
                              },
                          .full_view_closed = caption_after_full_view,
                          .curtain_opens_current_code = true,
                          .scroll_arrows = ScrollArrows::AlbumPagesAndList});
    g.services.album_page_step = album_page_step;
    g.services.load_album_tree = load_album_tree;
}

namespace main_form {

void lista_album_Click(Guide& g) {
    forms::MainForm& m = g.main;
    platform::TreeList& list = m.lista_album;
    // Focus goes back to the search box on any click while the list is visible, before the input
    // checks.
    if (list.Visible) focus_search_box(g, true);
    if (g.input_ready != 1 || g.screen_kind != kind::album) return;
    const int32_t row = list.ListIndex;
    if (row < 0 || row >= list.ListCount()) return;
    // ItemData holds an entry code; clicking the entry already on show does nothing.
    if (list.ItemData(row) == g.current_code) return;
    const StillOnShow still(g);
    g.input_ready = 0;
    g.current_code = list.ItemData(row);
    // The arrows are hidden and events run before the slots empty; another screen opened meanwhile
    // stops the load.
    m.scrollup[0].Visible = m.scrolldown[0].Visible = false;
    g.rt.loop().do_events();
    if (!still()) return;
    empty_slots(g);
    load_entry_pictures(g);
    // When the fill stops early, input is not turned back on here.
    if (!fill_first_page(g)) return;
    list.set_Selected(row, true);
    g.input_ready = 1;
}

void lista_album_Collapse(Guide& g) {
    update_album_list_arrows(g);
    if (g.main.lista_album.Visible) focus_search_box(g, true);
}

void lista_album_Expand(Guide& g, int32_t index) {
    platform::TreeList& list = g.main.lista_album;
    if (!list.Visible) return;
    list.set_Expanded(index, true);
    list.Refresh();
    update_album_list_arrows(g);
    focus_search_box(g, true);
}

void lista_album_MouseMove(Guide& g, int, int, float x, float y) {
    forms::MainForm& m = g.main;
    if (m.didaimg.Visible) m.didaimg.Visible = false;
    for (platform::ImageBox* c : {&m.tenda1, &m.tenda2, &m.tenda3, &m.tenda4, &m.tendina}) c->Visible = false;
    platform::TreeList& list = m.lista_album;
    // The hit tests take pixels, using 15 twips per pixel when the value is zero.
    const double px = x / (g.twips_per_pixel_x ? g.twips_per_pixel_x : 15);
    const double py = y / (g.twips_per_pixel_y ? g.twips_per_pixel_y : 15);
    if (list.HitTest(px, py, 2) > -1) {
        if (g.cursor_kind != 1) set_cursor_hand(g, m);
        return;
    }
    const int32_t row = list.HitTest(px, py, 1);
    // For a row found by HitTest, an album_item_pictures flag of 1 gives the hand cursor and any
    // nonzero flag keeps the cursor as it is. A flag of 0, no row, or a row beyond the flag list
    // falls through to the default cursor.
    if (row > -1 && row < int32_t(g.album_item_pictures.size())) {
        const int16_t has_pictures = g.album_item_pictures[size_t(row)];
        if (has_pictures == 1 && g.cursor_kind != 1) set_cursor_hand(g, m);
        if (has_pictures != 0) return;
    }
    if (g.cursor_kind != 0) set_cursor_default(g, m);
}

void lista_album_MouseUp(Guide& g) { update_album_list_arrows(g); }

void lista_album_VScroll(Guide& g) {
    platform::TreeList& list = g.main.lista_album;
    const int saved = list.UpdateMode;
    list.UpdateMode = 1;
    // Each timer tick scrolls two rows, never above the first; UpdateMode is 1 while it scrolls.
    if (g.list_scroll_direction == kDown)
        list.set_TopIndex(list.TopIndex() + 2);
    else
        list.set_TopIndex(std::max(list.TopIndex() - 2, 0));
    list.UpdateMode = saved;
    update_album_list_arrows(g);
}

void icona_MouseMove(Guide& g, int index, int, int, float, float) {
    if (g.input_ready != 1 || g.screen_kind != kind::album) return;
    // Only page slots answer. For example, with a first picture of 9, slot 3 shows picture 11.
    if (index < 1 || index > kPageSlots) return;
    if (g.cursor_kind != 2) set_cursor_lens(g, g.main);
    const int p = index + g.album_first_picture - 1;
    if (!valid_picture(g, p)) return;
    platform::Label& caption = g.main.didaimg;
    // When the caption already shows this text, nothing changes.
    if (caption.Visible && caption.Caption == g.picture_captions[size_t(p)]) return;
    g.picture_index = static_cast<int16_t>(p);
    caption.set_Caption(g.picture_captions[size_t(p)]);
    caption.Visible = true;
}

void icona_Click(Guide& g, int index) {
    if (g.input_ready != 1 || g.screen_kind != kind::album) return;
    if (index < 1 || index > kPageSlots) return;
    const int p = index + g.album_first_picture - 1;
    if (!valid_picture(g, p) || !g.services.show_full_picture) return;
    push_history(g);
    g.picture_index = static_cast<int16_t>(p);
    g.input_ready = 0;
    platform::Label& caption = g.main.didaimg;
    caption.Visible = false;
    // The caption is moved to the screen's right edge while the full view is open;
    // caption_after_full_view puts it back.
    caption.Left = g.rt.screen_width_twips();
    const StillOnShow still(g);
    g.rt.loop().do_events();
    if (!still()) return;
    g.services.show_full_picture(g);
}

void sf_album_MouseMove(Guide& g) {
    // Moving over the pane, away from the thumbnails, hides the caption.
    g.main.didaimg.Visible = false;
    if (g.cursor_kind != 0) set_cursor_default(g, g.main);
}

}  // namespace main_form
