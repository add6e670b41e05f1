#pragma once
// TreeList: the tree and list control (the text list, the index tree, the
// album tree). Rows carry a text, a level (indent), a 32-bit data value, bold,
// a font size, a picture number, and expanded and selected states.
//
// Row numbers. Rows are numbered 0 .. ListCount() - 1 over the whole tree in
// the order they were added (or read by LoadTree), shown or not; the numbers
// never change when rows are expanded or collapsed. A row's parent is the
// nearest row above it with a lower level; a row is shown when every ancestor
// is expanded. A flat list (every level 0) shows all its rows.
//
// Scrolling. TopIndex() is the number of the first row in view (always a
// shown row). set_TopIndex(n) scrolls: a shown row n goes to the top; a
// hidden row n (inside a collapsed branch) counts as a move of |n - TopIndex|
// shown rows in its direction, so "TopIndex + 2" always moves two rows. The
// top is limited so that the view is never scrolled past the last shown row
// (a value past the end gives the last possible top; negative gives 0).
// LastVisible() is the number of the last row that the view covers: the row
// just before the first shown row below the view, or ListCount() - 1 when no
// shown row lies below it (so "LastVisible() < ListCount() - 1" means exactly
// "there is more to scroll to", also in a collapsed tree). A row partly cut
// off at the bottom counts as in view.
//
// Events. The program's own changes (set_TopIndex, set_Expanded, set_Selected,
// AddItem, Clear, LoadTree) raise no event. The user raises them:
//   - a press on a row makes it ListIndex, selects it alone, and the runtime
//     raises Click on release; a press below the last row changes nothing;
//   - a press on a row's plus/minus box toggles it and raises Expand(row) or
//     Collapse(row) (after the change), then Click as above;
//   - a press on a row's mark (its picture, when the picture table holds a
//     picture for the row's number) raises MarkClick(row) (ListIndex is that
//     row), then Click as above;
//   - ScrollByUser(rows) (the wheel) moves the view and raises VScroll.
// A change of TopIndex made while a VScroll handler runs never raises VScroll
// again, so a handler that scrolls does not scroll twice for one change.
//
// Geometry (pixels inside the list). Row heights follow their font size:
// row_height(pt) = ceil(pt * 4/3 * 1.25) + 2, at least the height of the
// plus/minus and row pictures. A row is laid out left to right: indent of
// 16 px per level, the plus/minus box (when the list has any row with
// children), the mark picture (when the row has one), the text.
// HitTest(x, y, mode): mode 2 counts only the row's mark, any other mode the
// whole row; -1 when none. ItemRect(row, area, rect): area 1 and 4 the row's
// box (the list's full width), area 16 the text part (its left edge to the
// end of its text, limited by TextAreaWidth when set); a hidden row gives the
// rectangle of its nearest shown ancestor; false (and zeros) for no row.
//
// Drawing: Pango text in ItemColor, selected rows in SelectedItemColor on a
// light band; BackOpaque paints BackColor behind the rows. UpdateMode,
// Update() and Refresh() only ask for a repaint; the control is cheap to
// change in a loop whatever the mode.
//
// LoadTree(path, max_rows) replaces the rows by those of a tree file
// (platform/tree_file.h); the pictures and colours stay.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/picture.h"
#include "platform/tree_file.h"

namespace platform {

class TreeList : public Control {
public:
    // Row numbers must fit the 16-bit hit test of the callers.
    static constexpr int32_t kMaxRows = 32767;

    explicit TreeList(std::string name, int index = -1);
    ~TreeList() override;

    // ---- Rows ----
    void AddItem(const std::string& text);  // appends a level-0 row (ignored beyond MaxRows)
    void Clear();                           // removes every row; ListIndex -1, TopIndex 0
    int32_t ListCount() const { return static_cast<int32_t>(rows_.size()); }
    int32_t MaxRows = kMaxRows;

    // The row last pressed by the user (read it in the Click handler); -1 none.
    int32_t ListIndex = -1;

    // Per-row members; a number that names no row reads as 0 / "" / false and
    // writes nothing.
    std::string ItemText(int32_t row) const;
    void set_ItemText(int32_t row, const std::string& text);
    int32_t ItemData(int32_t row) const;
    void set_ItemData(int32_t row, int32_t value);
    int ListLevel(int32_t row) const;
    void set_ListLevel(int32_t row, int level);  // 0 .. kMaxTreeLevel
    bool ItemBold(int32_t row) const;
    void set_ItemBold(int32_t row, bool bold);
    double ItemFontSize(int32_t row) const;  // points; 0: the list's FontSize
    void set_ItemFontSize(int32_t row, double points);
    int ItemPicture(int32_t row) const;  // entry of the picture table, -1 none
    void set_ItemPicture(int32_t row, int picture);
    bool Selected(int32_t row) const;
    void set_Selected(int32_t row, bool on);
    bool Expanded(int32_t row) const;
    void set_Expanded(int32_t row, bool on);
    // Number of direct children of a row (0: a leaf).
    int32_t ChildCount(int32_t row) const;
    // True when every ancestor of the row is expanded.
    bool IsShown(int32_t row) const;
    // Expands the row's ancestors and scrolls it into view (no events).
    void EnsureVisible(int32_t row);

    // ---- Scrolling ----
    int32_t TopIndex() const;
    void set_TopIndex(int32_t row);
    int32_t LastVisible() const;
    // The wheel: moves the view by `rows` shown rows and raises VScroll.
    void ScrollByUser(int32_t rows);

    // ---- Look ----
    std::string FontName = "Arial";
    double FontSize = 8.25;  // points, for rows without a size of their own
    Color ItemColor = rgb(0, 0, 0);
    Color SelectedItemColor = rgb(0, 0, 128);
    // Width of the rows' text area in twips from the list's left edge; 0: the list's width.
    int32_t TextAreaWidth = 0;
    platform::Picture PlusPicture;   // drawn at a collapsed row with children
    platform::Picture MinusPicture;  // drawn at an expanded row with children
    // The picture table: entry i is the picture of rows whose number is i
    // (a null entry draws nothing and gives no mark).
    platform::Picture Picture(int i) const;
    void set_Picture(int i, const platform::Picture& pic);
    int UpdateMode = 1;
    void Update() { Refresh(); }
    void Refresh();

    // ---- Geometry (pixels inside the list) ----
    int32_t HitTest(double x, double y, int mode) const;
    bool ItemRect(int32_t row, int area, int16_t rect[4]) const;
    double row_height(int32_t row) const;

    // ---- Tree file ----
    // Reads a tree file (at most max_rows rows, at most 4 MB); false when it
    // cannot be opened or is not a tree file (the list is then empty) or
    // when a line was malformed (the rows before it stay). LoadError says why.
    bool LoadTree(const std::string& path, int32_t max_rows = kMaxRows);
    std::string LoadError;

    // ---- Events ----
    std::function<void(int32_t row)> MarkClick;
    std::function<void(int32_t row)> Expand;
    std::function<void(int32_t row)> Collapse;
    std::function<void(int cancel, int code, int position)> VScroll;

    void paint(cairo_t* cr) override;
    void paint_key(PaintKey& k) override;
    void on_pointer_button(bool down, int button, double x_px, double y_px) override;
    void copy_design_from(const TreeList& o);

private:
    struct Row {
        std::string text;
        int level = 0;
        int32_t data = 0;
        bool bold = false;
        double font_size = 0;
        int picture = -1;
        bool expanded = false;
        bool selected = false;
        mutable double text_width = -1;  // pixels, measured on demand
    };
    void changed_structure();
    void ensure() const;
    int32_t shown_pos(int32_t row) const;  // position among shown rows of the row or its shown ancestor
    int32_t max_top_pos() const;
    void set_top_pos(int32_t pos);
    int32_t row_at_y(double y) const;  // shown row under a y, -1 none
    double row_y(int32_t row) const;   // top of a shown row relative to the view
    double indent_x(int32_t row) const;
    double box_width() const;
    double mark_x(int32_t row) const;
    double text_x(int32_t row) const;
    double text_width(int32_t row) const;
    bool has_mark(int32_t row) const;
    bool valid(int32_t row) const { return row >= 0 && row < ListCount(); }
    double height_px() const { return Height / double(kTwipsPerPixel); }
    double width_px() const { return Width / double(kTwipsPerPixel); }

    std::vector<Row> rows_;
    std::vector<platform::Picture> pictures_;
    mutable int32_t top_ = 0;  // whole-tree number of the top row (a shown one once ensure() ran)
    bool in_vscroll_ = false;

    // Derived, rebuilt lazily after a change of rows, levels or expansion.
    mutable bool dirty_ = true;
    mutable std::vector<int32_t> shown_;        // shown rows in order
    mutable std::vector<int32_t> shown_index_;  // per row: its position in shown_, or that of its shown ancestor
    mutable std::vector<int32_t> children_;     // per row: direct children
    mutable std::vector<int32_t> parent_;       // per row: parent row, -1 none
    mutable std::vector<double> shown_y_;       // per shown position: top in the whole list (+1 entry: total)
    mutable bool any_children_ = false;
    mutable double geometry_key_ = -1;
};

}  // namespace platform
