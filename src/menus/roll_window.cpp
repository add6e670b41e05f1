/*
 * Turns a menu row's roll-over fields into a window on a roll-over control. roll_window_of reads
 * the six fields and converts sheet and stage pixels into twips placed on the stage,
 * apply_roll_window puts that window on a control, and show_row_window joins the two for rows that
 * may lack a window. release_roll_windows puts controls back to a plain, empty state when their
 * screen closes.
 */
#include "menus/roll_window.h"

#include "guide/guide.h"
#include "platform/database.h"

std::optional<RollWindow> roll_window_of(const Guide& g, const platform::RecordSet& rs, const char* x_field,
                                         const char* y_field) {
    auto sx = rs.Fields("x_roll").try_int16(), sy = rs.Fields("y_roll").try_int16();
    auto w = rs.Fields("l_roll").try_int16(), h = rs.Fields("a_roll").try_int16();
    auto x = rs.Fields(x_field).try_int16(), y = rs.Fields(y_field).try_int16();
    if (!sx || !sy || !w || !h || !x || !y) return std::nullopt;
    RollWindow r;
    r.source_x = *sx;
    r.source_y = *sy;
    // The size is widened to 32 bits before it is scaled: for example, an l_roll of 120 at 15
    // twips per pixel gives 1800 twips.
    r.width = int32_t(*w) * g.twips_per_pixel_x;
    r.height = int32_t(*h) * g.twips_per_pixel_y;
    r.left = int32_t(*x) * g.twips_per_pixel_x + g.stage_left;
    r.top = int32_t(*y) * g.twips_per_pixel_y + g.stage_top;
    return r;
}

void apply_roll_window(platform::ImageBox& control, const RollWindow& w) {
    control.Visible = false;
    control.SourceX = w.source_x;
    control.SourceY = w.source_y;
    control.Width = w.width;
    control.Height = w.height;
    control.Left = w.left;
    control.Top = w.top;
    control.Visible = true;
}

void release_roll_windows(std::initializer_list<platform::ImageBox*> controls) {
    for (platform::ImageBox* r : controls) {
        r->Visible = false;
        r->DrawMode = 1;
        r->SourceX = 0;
        r->SourceY = 0;
        r->set_Picture(nullptr);
    }
}

bool show_row_window(Guide& g, const platform::RecordSet& rs, platform::ImageBox& control, const char* x_field,
                     const char* y_field) {
    auto w = roll_window_of(g, rs, x_field, y_field);
    if (!w) {
        // A row without a full window hides the control, so the window left from an earlier item
        // does not stay on show.
        control.Visible = false;
        return false;
    }
    apply_roll_window(control, *w);
    return true;
}
