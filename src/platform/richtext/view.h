#pragma once
#include <cairo.h>

#include <cstdint>
#include <vector>

#include "platform/richtext/document.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace platform::richtext {

// The laid-out form of a document: one Pango layout per line of the plain
// text (an LF ends a line), wrapped to a width, stacked from y = 0. All
// lengths are pixels; y counts from the top of the document. Layout is lazy:
// nothing is measured until a query or a paint needs it.
class View {
public:
    explicit View(const Document& doc);
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Wrapping width; 0 or less: no wrapping.
    void set_width(double px);
    double width() const { return width_; }

    // The document's text changed (all lines are measured again).
    void text_changed();
    // Styles of [start, end) changed.
    void styles_changed(int32_t start, int32_t end);

    // Height of the whole document.
    double height();

    // Caret position nearest to a point (the boundary between characters).
    int32_t position_at(double x, double y);
    // The character under a point, -1 when the point is on no character.
    int32_t char_at(double x, double y);
    // Value of the link under a point, 0 when none.
    int32_t link_at(double x, double y);
    // Vertical extent [top, bottom) of the lines that hold [start, end)
    // (of the caret's line when end equals start).
    void range_extent(int32_t start, int32_t end, double& top, double& bottom);

    // Paints the part of the document from `scroll_y` down, `view_h` high, at
    // the cairo origin, with [sel_start, sel_end) highlighted.
    void paint(cairo_t* cr, double scroll_y, double view_h, int32_t sel_start, int32_t sel_end);

    int line_count();

private:
    struct Line {
        int32_t start = 0;  // first character
        int32_t end = 0;    // its LF, or the end of the text
        PangoLayout* layout = nullptr;
        std::vector<int32_t> byte_of;  // byte index of each character, and of the end
        double y = 0;
        double h = 0;
        bool dirty = true;
    };
    void ensure();
    void build(Line& line);
    int line_for_pos(int32_t pos) const;
    int line_for_y(double y) const;
    int32_t pos_of_byte(const Line& line, int byte) const;
    void drop_lines();

    const Document& doc_;
    PangoContext* context_ = nullptr;
    std::vector<Line> lines_;
    double width_ = 0;
    double height_ = 0;
    bool lines_valid_ = false;
    bool any_dirty_ = true;
};

}  // namespace platform::richtext
