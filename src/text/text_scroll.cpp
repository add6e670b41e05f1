#include "text/text_scroll.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "guide/guide.h"
#include "text/text_pane.h"

namespace {

constexpr int16_t kDown = 1;  // a down arrow: the text moves up
constexpr int16_t kUp = 2;

void start_timer(platform::Timer& t, int ms) {
    t.set_Interval(ms);
    t.set_Enabled(true);
}

void tick_text(Guide& g);
void tick_zoom(Guide& g);

// A text arrow scrolls one step as soon as it is pressed, then repeats on
// the timer while it is held: a quick click moves the text too.
void start_text_repeat(Guide& g, int ms) {
    start_timer(g.main.timer_scroll_testo, ms);
    tick_text(g);
}

void press(Guide& g, int i, int16_t direction) {
    if (g.input_ready != 1) return;
    switch (arrow_press_action(kind_on_show(g).scroll_arrows, i)) {
        case ArrowPress::ZoomRoll:
            g.text_scroll_direction = direction;
            start_timer(g.main.timer_scroll_testo, 20);
            tick_zoom(g);
            break;
        case ArrowPress::ListRepeat:
            // As the text arrows: one step at the press, so that a quick click moves the list.
            g.list_scroll_direction = direction;
            start_timer(g.main.timer_scroll_lista, 50);
            if (g.main.timer_scroll_lista.on_Timer) g.main.timer_scroll_lista.on_Timer();
            break;
        case ArrowPress::TextRepeat:
            g.text_scroll_direction = direction;
            start_text_repeat(g, 50);
            break;
        case ArrowPress::IndexText:
            // Upwards the index text repeats twice as fast.
            g.text_scroll_direction = direction;
            start_text_repeat(g, direction == kDown ? 50 : 25);
            break;
        case ArrowPress::AlbumPage:
            if (g.services.album_page_step) g.services.album_page_step(g, direction);
            break;
        case ArrowPress::PaneRepeat:
            g.text_scroll_direction = direction;
            g.scroll_pane_index = static_cast<int16_t>(i);
            start_text_repeat(g, 50);
            break;
    }
}

void hover(Guide& g) {
    if (g.cursor_kind != 1) set_cursor_hand(g, g.main);
}

void release(Guide& g) {
    g.main.timer_scroll_testo.set_Enabled(false);
    g.main.timer_scroll_lista.set_Enabled(false);
}

// The track of pane p's scroll bar, twips, read from the controls now.
struct Track {
    int64_t top;     // T: lower edge of the up arrow
    int64_t bottom;  // B: lowest top of the thumb
    int64_t travel;  // R: how far the document scrolls
    int64_t grid;    // G: 16 pixels
};

Track track_of(Guide& g, int p) {
    platform::RichText& pane = g.main.testo[p];
    Track t;
    t.top = int64_t(g.main.scrollup[p].Top) + g.main.scrollup[p].Height;
    t.bottom = int64_t(g.main.scrolldown[p].Top) - g.main.ascensore[p].Height;
    t.travel = int64_t(pane.DocHeight()) - pane.Height;
    t.grid = 16 * int64_t(g.twips_per_pixel_y);
    return t;
}

int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Thumb top for scroll position s; the travel is positive.
void place_thumb(Guide& g, int p, const Track& t, int64_t s) {
    g.main.ascensore[p].Top = nearest_int(double(t.top) + double(s) * double(t.bottom - t.top) / double(t.travel));
}

void tick_text(Guide& g) {
    int p = kind_on_show(g).four_text_panes ? g.scroll_pane_index : 0;
    if (!valid_pane(p)) return;
    platform::RichText& pane = g.main.testo[p];
    platform::Timer& timer = g.main.timer_scroll_testo;
    const int16_t direction = g.text_scroll_direction;
    if (direction != kUp && direction != kDown) return;
    const Track t = track_of(g, p);
    if (t.travel <= 0 || t.grid <= 0) {
        // A bar left from a longer text: nothing to scroll; the pane and the thumb stay.
        timer.set_Enabled(false);
        return;
    }
    // Steps of 16 pixels on the 16-pixel grid.
    int64_t s = g.text_scroll[p];
    const auto set_scroll = [&](int64_t to) {
        pane.set_ScrollTop(clamp32(to));
        s = pane.ScrollTop();
        g.text_scroll[p] = static_cast<int32_t>(s);
    };
    if (direction == kUp) {
        if (s <= 0) {
            set_scroll(floor_div(pane.ScrollTop(), t.grid) * t.grid);
            place_thumb(g, p, t, s);
            timer.set_Enabled(false);
            return;
        }
        set_scroll(std::max<int64_t>(floor_div(s - t.grid, t.grid) * t.grid, 0));
        place_thumb(g, p, t, s);
        if (s == 0) timer.set_Enabled(false);
        return;
    }
    if (!(t.travel > s && t.travel >= s + t.grid)) {
        // The last grid position that does not pass the end; the thumb at its lowest.
        set_scroll(floor_div(t.travel, t.grid) * t.grid);
        g.main.ascensore[p].Top = g.main.scrolldown[p].Top - g.main.ascensore[p].Height;
        timer.set_Enabled(false);
        return;
    }
    set_scroll(floor_div(s + t.grid, t.grid) * t.grid);
    place_thumb(g, p, t, s);
    if (s == t.travel) timer.set_Enabled(false);
}

// The wide picture moves by `by` twips; the lit tile on it moves with it.
void move_wide_picture(Guide& g, int64_t by) {
    g.main.zoom.Left = clamp32(g.main.zoom.Left + by);
    g.main.roll_zoom.Left = clamp32(g.main.roll_zoom.Left + by);
}

// The zoom-roll menu: the wide picture moves 15 pixels sideways per tick.
void tick_zoom(Guide& g) {
    platform::ImageBox& zoom = g.main.zoom;
    const int64_t tpp = g.twips_per_pixel_y;
    const int64_t step = 15 * tpp;
    if (g.text_scroll_direction == kDown) {
        // Only while the picture still reaches the frame's right edge after the step.
        if (int64_t(g.main.finestrazoom.Width) - (zoom.Left - step) <= int64_t(zoom.PictureWidth()) * tpp) {
            move_wide_picture(g, -step);
            if (!g.main.scrollup[0].Visible) g.main.scrollup[0].Visible = true;
        } else {
            g.main.scrolldown[0].Visible = false;
            g.main.timer_scroll_testo.set_Enabled(false);
        }
    } else if (g.text_scroll_direction == kUp) {
        if (zoom.Left + step <= 0) {
            move_wide_picture(g, step);
            if (!g.main.scrolldown[0].Visible) g.main.scrolldown[0].Visible = true;
        } else {
            g.main.scrollup[0].Visible = false;
            g.main.timer_scroll_testo.set_Enabled(false);
        }
    }
}

}  // namespace

ArrowPress arrow_press_action(ScrollArrows arrows, int index) {
    switch (arrows) {
        case ScrollArrows::WidePicture:
            return ArrowPress::ZoomRoll;
        case ScrollArrows::TextAndList:
            return index != 0 ? ArrowPress::ListRepeat : ArrowPress::TextRepeat;
        case ScrollArrows::IndexTextAndList:
            return index != 0 ? ArrowPress::ListRepeat : ArrowPress::IndexText;
        case ScrollArrows::AlbumPagesAndList:
            return index != 0 ? ArrowPress::ListRepeat : ArrowPress::AlbumPage;
        case ScrollArrows::Panes:
            break;
    }
    return ArrowPress::PaneRepeat;
}

namespace main_form {

void scrollup_MouseDown(Guide& g, int i, int, int, float, float) { press(g, i, kUp); }
void scrolldown_MouseDown(Guide& g, int i, int, int, float, float) { press(g, i, kDown); }
void scrollup_MouseMove(Guide& g, int, int, int, float, float) { hover(g); }
void scrolldown_MouseMove(Guide& g, int, int, int, float, float) { hover(g); }
void scrollup_MouseUp(Guide& g, int, int, int, float, float) { release(g); }
void scrolldown_MouseUp(Guide& g, int, int, int, float, float) { release(g); }

// The window keeps its drawing during a drag as at any other time, so the
// press and the release only mark the thumb as held.
void ascensore_MouseDown(Guide& g, int i, int, int, float, float) {
    if (valid_pane(i)) g.thumb_dragging[i] = 1;
}

void ascensore_MouseUp(Guide& g, int i, int, int, float, float) {
    if (valid_pane(i)) g.thumb_dragging[i] = -1;
}

void ascensore_MouseMove(Guide& g, int i, int, int, float, float y) {
    if (!valid_pane(i)) return;
    hover(g);
    platform::RichText& pane = g.main.testo[i];
    platform::ImageBox& thumb = g.main.ascensore[i];
    if (g.thumb_dragging[i] == 1) {
        const Track t = track_of(g, i);
        const double tpp = g.twips_per_pixel_y;
        // A bar left from a longer text (no travel or no track): nothing moves.
        if (t.travel > 0 && t.bottom > t.top && t.grid > 0) {
            const double wanted = thumb.Top + double(y) - 5 * tpp;  // the thumb keeps 5 pixels above the pointer
            int64_t top;
            if (wanted < double(t.top))
                top = t.top;
            else if (thumb.Top + double(y) - 7 * tpp > double(t.bottom))
                top = t.bottom + g.twips_per_pixel_y;
            else
                top = nearest_int(wanted);
            thumb.Top = clamp32(top);
            const double s = double(top - t.top) * double(t.travel) / double(t.bottom - t.top);
            if (double(pane.Height) + s + 5 * tpp > double(pane.DocHeight()))
                pane.set_ScrollTop(clamp32(t.travel));  // the end snap: exactly the end, off the grid
            else
                pane.set_ScrollTop(clamp32(int64_t(std::floor(s / double(t.grid))) * t.grid));
        }
    }
    g.text_scroll[i] = pane.ScrollTop();
}

void testo_VScroll(Guide& g, int i) {
    if (!valid_pane(i)) return;
    platform::RichText& pane = g.main.testo[i];
    g.text_scroll[i] = pane.ScrollTop();
    if (!pane.Visible || !g.main.ascensore[i].Visible) return;
    const Track t = track_of(g, i);
    if (t.travel > 0) place_thumb(g, i, t, g.text_scroll[i]);
}

void timer_scroll_testo_Timer(Guide& g) {
    if (kind_on_show(g).scroll_arrows == ScrollArrows::WidePicture)
        tick_zoom(g);
    else
        tick_text(g);
}

}  // namespace main_form
