/*
 * Implements the tree list control. rows_ is a flat list in which a row's level places it under
 * the nearest earlier row of lower level. ensure() rebuilds the derived tables (parent_,
 * children_, shown_, shown_index_ and the cumulative heights in shown_y_) lazily, whenever
 * changed_structure sets dirty_ or the font or plus/minus picture heights change, and most queries
 * call it first. Scrolling stores the top row in top_ and turns it into a position among the shown
 * rows; hit tests, item rectangles and painting all work from shown_y_.
 */
#include "platform/tree_list.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/bounded_read.h"
#include "platform/labels.h"
#include "platform/runtime.h"

namespace platform {

namespace {
constexpr double kIndentPx = 16;
constexpr double kBoxPx = 9;  // plus/minus box drawn when no picture is given
constexpr double kGapPx = 3;
// 4 MiB, the most of a tree file that LoadTree reads.
constexpr size_t kMaxTreeFileBytes = 4u << 20;

PangoLayout* row_layout(cairo_t* cr, const std::string& text, const std::string& font, double size_pt, bool bold) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, map_font_family(font).c_str());
    pango_font_description_set_absolute_size(d, std::max(1.0, size_pt * 4.0 / 3.0) * PANGO_SCALE);
    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    set_layout_text(layout, text);
    // Keeps a text that holds line breaks on one line, so it fits the row height.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    return layout;
}

void set_colour(cairo_t* cr, Color c) { cairo_set_source_rgb(cr, color_r(c), color_g(c), color_b(c)); }
}  // namespace

TreeList::TreeList(std::string name, int index) : Control(std::move(name), index) {}
TreeList::~TreeList() = default;

// Every change that can move rows between shown and hidden, or change a row's height, comes
// through here, so the next ensure() rebuilds the tables.
void TreeList::changed_structure() {
    dirty_ = true;
    Refresh();
}

void TreeList::Refresh() { repaint(); }

void TreeList::paint_key(PaintKey& k) {
    Control::paint_key(k);
    k.add(FontName), k.add(FontSize), k.add(uint32_t(ItemColor)), k.add(uint32_t(SelectedItemColor));
    k.add(TextAreaWidth), k.add(PlusPicture.get()), k.add(MinusPicture.get()), k.add(TopIndex());
}

void TreeList::ensure() const {
    // Row heights depend on the list's font size and on the plus/minus pictures.
    const double key =
        FontSize + 1000.0 * (PlusPicture ? PlusPicture->height : -1) + 1e6 * (MinusPicture ? MinusPicture->height : -1);
    // The font size and both picture heights are folded into one number, so a change to any of
    // them forces a rebuild even without changed_structure.
    if (key != geometry_key_) dirty_ = true;
    geometry_key_ = key;
    if (!dirty_) return;
    const int32_t n = ListCount();
    shown_.clear();
    shown_index_.assign(n, 0);
    children_.assign(n, 0);
    parent_.assign(n, -1);
    any_children_ = false;
    std::vector<int32_t> stack;  // ancestors of the current row
    std::vector<char> visible(n, 0);
    for (int32_t r = 0; r < n; ++r) {
        while (!stack.empty() && rows_[stack.back()].level >= rows_[r].level) stack.pop_back();
        int32_t p = stack.empty() ? -1 : stack.back();
        parent_[r] = p;
        bool vis = p < 0 || (visible[p] && rows_[p].expanded);
        visible[r] = vis;
        if (p >= 0) {
            ++children_[p];
            any_children_ = true;
        }
        if (vis) {
            shown_index_[r] = static_cast<int32_t>(shown_.size());
            shown_.push_back(r);
        } else {
            // A hidden row takes its parent's position, which by induction is that of its nearest
            // shown ancestor. For A (level 0, collapsed), B (1) and C (2), all three map to
            // position 0, which is why IsShown compares shown_[shown_index_[row]] with row.
            shown_index_[r] = shown_index_[p];
        }
        stack.push_back(r);
    }
    // A top row hidden by a collapse is replaced by its nearest shown ancestor.
    if (valid(top_)) top_ = shown_[shown_index_[top_]];
    // shown_y_ has one more entry than shown_: entry i is the top of the i-th shown row in list
    // pixels, and the last entry is the total height.
    shown_y_.assign(shown_.size() + 1, 0);
    for (size_t i = 0; i < shown_.size(); ++i) shown_y_[i + 1] = shown_y_[i] + row_height(shown_[i]);
    dirty_ = false;
}

// ---------------------------------------------------------------- rows

void TreeList::AddItem(const std::string& text) {
    // Rows beyond min(MaxRows, kMaxRows) are dropped without notice.
    if (ListCount() >= std::min(MaxRows, kMaxRows)) return;
    Row r;
    r.text = text;
    rows_.push_back(std::move(r));
    changed_structure();
}

void TreeList::Clear() {
    rows_.clear();
    ListIndex = -1;
    top_ = 0;
    changed_structure();
}

std::string TreeList::ItemText(int32_t row) const { return valid(row) ? rows_[row].text : std::string(); }
void TreeList::set_ItemText(int32_t row, const std::string& text) {
    if (!valid(row)) return;
    rows_[row].text = text;
    // -1 marks the cached text width for remeasuring; the height does not change, so a repaint is
    // enough.
    rows_[row].text_width = -1;
    Refresh();
}
int32_t TreeList::ItemData(int32_t row) const { return valid(row) ? rows_[row].data : 0; }
void TreeList::set_ItemData(int32_t row, int32_t value) {
    // The data value is not drawn, so no repaint is needed.
    if (valid(row)) rows_[row].data = value;
}
int TreeList::ListLevel(int32_t row) const { return valid(row) ? rows_[row].level : 0; }
void TreeList::set_ListLevel(int32_t row, int level) {
    if (!valid(row)) return;
    rows_[row].level = std::clamp(level, 0, kMaxTreeLevel);
    changed_structure();
}
bool TreeList::ItemBold(int32_t row) const { return valid(row) && rows_[row].bold; }
void TreeList::set_ItemBold(int32_t row, bool bold) {
    if (!valid(row)) return;
    rows_[row].bold = bold;
    rows_[row].text_width = -1;
    Refresh();
}
double TreeList::ItemFontSize(int32_t row) const { return valid(row) ? rows_[row].font_size : 0; }
void TreeList::set_ItemFontSize(int32_t row, double points) {
    if (!valid(row)) return;
    rows_[row].font_size = std::clamp(points, 0.0, 200.0);
    rows_[row].text_width = -1;
    // The font size sets the row's height, so the tables are rebuilt.
    changed_structure();
}
int TreeList::ItemPicture(int32_t row) const { return valid(row) ? rows_[row].picture : -1; }
void TreeList::set_ItemPicture(int32_t row, int picture) {
    if (!valid(row)) return;
    rows_[row].picture = picture;
    // The picture's height takes part in the row height.
    changed_structure();
}
bool TreeList::Selected(int32_t row) const { return valid(row) && rows_[row].selected; }
void TreeList::set_Selected(int32_t row, bool on) {
    if (!valid(row)) return;
    rows_[row].selected = on;
    Refresh();
}
bool TreeList::Expanded(int32_t row) const { return valid(row) && rows_[row].expanded; }
void TreeList::set_Expanded(int32_t row, bool on) {
    // Setting the state the row already has returns early, with no rebuild or repaint.
    if (!valid(row) || rows_[row].expanded == on) return;
    rows_[row].expanded = on;
    // The top row stays in view: when it goes into a collapsed branch, its
    // shown ancestor takes its place (when the rows are next looked at).
    changed_structure();
}
int32_t TreeList::ChildCount(int32_t row) const {
    if (!valid(row)) return 0;
    ensure();
    return children_[row];
}
bool TreeList::IsShown(int32_t row) const {
    if (!valid(row)) return false;
    ensure();
    return shown_[shown_index_[row]] == row;
}

// Expands every ancestor of the row, rebuilds the tables and then scrolls as little as needed to
// bring the row into view.
void TreeList::EnsureVisible(int32_t row) {
    if (!valid(row)) return;
    ensure();
    // The ancestors are expanded before the second ensure(), so the row is shown once the tables
    // are rebuilt.
    for (int32_t p = parent_[row]; p >= 0; p = parent_[p]) rows_[p].expanded = true;
    changed_structure();
    ensure();
    int32_t pos = shown_index_[row];
    int32_t top = valid(top_) ? shown_index_[top_] : 0;
    if (pos < top) {
        set_top_pos(pos);
    } else {
        // Scroll down just enough for the row's box to lie inside the view.
        int32_t t = top;
        while (t < pos && shown_y_[pos + 1] - shown_y_[t] > height_px()) ++t;
        // For rows 20 pixels high, a 100-pixel view at top 0 and pos 6: shown_y_[7] is 140, so t
        // moves to 1 (120 > 100) and stops at 2 (100), which shows positions 2 to 6.
        set_top_pos(t);
    }
}

platform::Picture TreeList::Picture(int i) const {
    return i >= 0 && i < static_cast<int>(pictures_.size()) ? pictures_[i] : platform::Picture();
}
void TreeList::set_Picture(int i, const platform::Picture& pic) {
    // Picture numbers run from 0 to 255, as in tree files, and others are ignored. Row heights may
    // change, so the tables are rebuilt.
    if (i < 0 || i > 255) return;
    if (i >= static_cast<int>(pictures_.size())) pictures_.resize(i + 1);
    pictures_[i] = pic;
    changed_structure();
}

// ---------------------------------------------------------------- scrolling

int32_t TreeList::shown_pos(int32_t row) const {
    ensure();
    // A hidden row gives its shown ancestor's position; an invalid row gives 0.
    return valid(row) ? shown_index_[row] : 0;
}

int32_t TreeList::max_top_pos() const {
    ensure();
    const int32_t n = static_cast<int32_t>(shown_.size());
    if (n == 0) return 0;
    const double total = shown_y_[n];
    // The smallest top from which the rest fits in the view.
    auto it = std::lower_bound(shown_y_.begin(), shown_y_.begin() + n, total - height_px());
    // For ten rows 20 pixels high in a 100-pixel view the target is 100, found at position 5, so
    // rows 5 to 9 fill the view. When everything fits, the target is 0 or less and the result is
    // 0.
    return static_cast<int32_t>(it - shown_y_.begin());
}

void TreeList::set_top_pos(int32_t pos) {
    ensure();
    if (shown_.empty()) {
        top_ = 0;
        return;
    }
    pos = std::clamp(pos, 0, max_top_pos());
    int32_t row = shown_[pos];
    // Only a real change of the top row repaints.
    if (row == top_) return;
    top_ = row;
    Refresh();
}

int32_t TreeList::TopIndex() const {
    ensure();
    if (shown_.empty()) return 0;
    // The stored top is clamped when it is read, so after the view grows the reported top can be
    // an earlier row than top_.
    return shown_[std::clamp(shown_pos(top_), 0, max_top_pos())];
}

void TreeList::set_TopIndex(int32_t row) {
    ensure();
    if (shown_.empty()) return;
    const int32_t cur = TopIndex();
    const int32_t cur_pos = shown_pos(cur);
    int32_t pos;
    if (row < 0)
        pos = 0;
    else if (row >= ListCount())
        pos = max_top_pos();
    else if (IsShown(row))
        pos = shown_index_[row];
    else if (row > cur)
        pos = cur_pos + (row - cur);
    else
        pos = cur_pos - (cur - row);
    // A hidden row moves the top by its distance in rows from the current top: with the top at row
    // 10 on position 4, hidden row 15 asks for position 9, which set_top_pos then clamps.
    set_top_pos(pos);
}

int32_t TreeList::LastVisible() const {
    ensure();
    if (shown_.empty()) return -1;
    const int32_t top = shown_pos(TopIndex());
    const double bottom = shown_y_[top] + height_px();
    // Last shown position whose top lies above the view's bottom (at least the top row).
    auto it = std::lower_bound(shown_y_.begin() + top, shown_y_.begin() + static_cast<long>(shown_.size()), bottom);
    // lower_bound finds the first shown row whose top is at or below the bottom edge; the one
    // before it is the last row that at least starts in view.
    int32_t last = std::max<int32_t>(top, static_cast<int32_t>(it - shown_y_.begin()) - 1);
    // The result also counts the hidden rows after the last row in view, up to the next shown one:
    // with shown rows 0, 3 and 7 and rows 0 and 3 in view, it is 6.
    if (last + 1 < static_cast<int32_t>(shown_.size())) return shown_[last + 1] - 1;
    return ListCount() - 1;
}

void TreeList::ScrollByUser(int32_t rows) {
    ensure();
    const int32_t before = TopIndex();
    set_top_pos(shown_pos(before) + rows);
    // VScroll is raised only when the top really moved, and in_vscroll_ stops a handler that
    // scrolls again from raising it a second time.
    if (TopIndex() == before || in_vscroll_ || !VScroll) return;
    in_vscroll_ = true;
    VScroll(0, 0, TopIndex());
    in_vscroll_ = false;
}

// ---------------------------------------------------------------- geometry

double TreeList::row_height(int32_t row) const {
    double pt = valid(row) && rows_[row].font_size > 0 ? rows_[row].font_size : FontSize;
    // Points become pixels (4/3) with 1.25 line spacing, rounded up, plus 2: 10 points give
    // ceil(16.67) + 2 = 19. The plus/minus pictures and the row's own picture can only make a row
    // taller.
    double h = std::ceil(pt * 4.0 / 3.0 * 1.25) + 2;
    if (PlusPicture) h = std::max<double>(h, PlusPicture->height + 2);
    if (MinusPicture) h = std::max<double>(h, MinusPicture->height + 2);
    if (valid(row)) {
        platform::Picture p = Picture(rows_[row].picture);
        if (p) h = std::max<double>(h, p->height + 2);
    }
    return h;
}

double TreeList::row_y(int32_t row) const {
    ensure();
    // Measured from the top of the view; rows above it give a negative value.
    return shown_y_[shown_index_[row]] - shown_y_[shown_pos(TopIndex())];
}

int32_t TreeList::row_at_y(double y) const {
    ensure();
    if (shown_.empty() || y < 0 || y >= height_px()) return -1;
    const double abs_y = y + shown_y_[shown_pos(TopIndex())];
    // upper_bound finds the first boundary past abs_y, and the row before it holds the point: with
    // 19-pixel rows, abs_y 20 gives boundary index 2 and position 1.
    auto it = std::upper_bound(shown_y_.begin(), shown_y_.end(), abs_y);
    int32_t pos = static_cast<int32_t>(it - shown_y_.begin()) - 1;
    if (pos < 0 || pos >= static_cast<int32_t>(shown_.size())) return -1;
    return shown_[pos];
}

double TreeList::box_width() const {
    ensure();
    // The box column takes room only when some row, shown or not, has children.
    if (!any_children_) return 0;
    double w = kBoxPx;
    if (PlusPicture) w = std::max<double>(w, PlusPicture->width);
    if (MinusPicture) w = std::max<double>(w, MinusPicture->width);
    return w + kGapPx;
}

double TreeList::indent_x(int32_t row) const { return 2 + kIndentPx * ListLevel(row); }

bool TreeList::has_mark(int32_t row) const { return valid(row) && Picture(rows_[row].picture) != nullptr; }

double TreeList::mark_x(int32_t row) const { return indent_x(row) + box_width(); }

double TreeList::text_x(int32_t row) const {
    double x = mark_x(row);
    if (has_mark(row)) x += Picture(rows_[row].picture)->width + kGapPx;
    return x;
}

double TreeList::text_width(int32_t row) const {
    const Row& r = rows_[row];
    // The width is measured once and cached in the row until a setter resets it to -1.
    if (r.text_width < 0) {
        double w = 0, h = 0;
        measure_text(r.text, FontName, r.font_size > 0 ? r.font_size : FontSize, r.bold, false, 0, w, h);
        r.text_width = w;
    }
    return r.text_width;
}

int32_t TreeList::HitTest(double x, double y, int mode) const {
    if (x < 0 || x >= width_px()) return -1;
    int32_t row = row_at_y(y);
    if (row < 0) return -1;
    // Mode 2 tests only the row's picture; any other mode accepts the whole row width.
    if (mode != 2) return row;
    if (!has_mark(row)) return -1;
    double mx = mark_x(row);
    return x >= mx && x < mx + Picture(rows_[row].picture)->width ? row : -1;
}

bool TreeList::ItemRect(int32_t row, int area, int16_t rect[4]) const {
    rect[0] = rect[1] = rect[2] = rect[3] = 0;
    if (!valid(row)) return false;
    ensure();
    // A hidden row reports the rectangle of its nearest shown ancestor.
    int32_t shown = shown_[shown_index_[row]];
    double top = row_y(shown), bottom = top + row_height(shown);
    double left = 0, right = width_px();
    // Area 16 narrows the rectangle to the text, cut at TextAreaWidth (in twips) when it is set.
    if (area == 16) {
        left = text_x(shown);
        right = left + text_width(shown);
        double limit = TextAreaWidth > 0 ? TextAreaWidth / double(kTwipsPerPixel) : width_px();
        right = std::min(right, limit);
    }
    // Coordinates are rounded and held to the int16_t range, so rows far outside the view do not
    // wrap around.
    auto s16 = [](double v) { return static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L)); };
    rect[0] = s16(left), rect[1] = s16(top), rect[2] = s16(right), rect[3] = s16(bottom);
    return true;
}

// ---------------------------------------------------------------- tree file

bool TreeList::LoadTree(const std::string& path, int32_t max_rows) {
    // The list is cleared first, so a file that cannot be read leaves it empty.
    Clear();
    LoadError.clear();
    std::string bytes;
    if (!read_file_head(path, bytes, kMaxTreeFileBytes)) {
        LoadError = "cannot open " + path;
        return false;
    }
    // max_rows is held between 0 and the control's own limit.
    int32_t limit = std::clamp<int32_t>(max_rows, 0, std::min(MaxRows, kMaxRows));
    TreeFileResult r = parse_tree_file(bytes, static_cast<size_t>(limit));
    rows_.reserve(r.rows.size());
    for (TreeFileRow& f : r.rows) {
        Row row;
        row.text = std::move(f.text);
        row.level = f.level;
        row.data = f.data;
        row.picture = f.picture;
        row.expanded = f.expanded;
        rows_.push_back(std::move(row));
    }
    changed_structure();
    LoadError = r.error;
    // A malformed or truncated file keeps the rows read before the fault and LoadError says why,
    // but the result is false.
    return r.ok && !r.truncated;
}

// ---------------------------------------------------------------- input

void TreeList::on_pointer_button(bool down, int button, double x_px, double y_px) {
    if (!down || button != kLeftButton) return;
    int32_t row = HitTest(x_px, y_px, 1);
    if (row < 0) return;
    ListIndex = row;
    // Selection is single: every other row is deselected, and ListIndex follows the click.
    for (Row& r : rows_) r.selected = false;
    rows_[row].selected = true;
    Refresh();
    if (ChildCount(row) > 0) {
        double bx = indent_x(row);
        if (x_px >= bx && x_px < bx + box_width()) {
            bool open = !rows_[row].expanded;
            // The state changes before Expand or Collapse is raised, so the handler sees the new
            // state; a click on the box raises no MarkClick.
            set_Expanded(row, open);
            if (open && Expand) Expand(row);
            if (!open && Collapse) Collapse(row);
            return;
        }
    }
    if (HitTest(x_px, y_px, 2) == row && MarkClick) MarkClick(row);
}

// ---------------------------------------------------------------- drawing

void TreeList::paint(cairo_t* cr) {
    Control::paint(cr);
    ensure();
    const double w = width_px(), h = height_px();
    // Control::paint has drawn the ground; with no shown rows or no area there is nothing more to
    // draw.
    if (shown_.empty() || w <= 0 || h <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    const double text_limit = TextAreaWidth > 0 ? std::min(w, TextAreaWidth / double(kTwipsPerPixel)) : w;
    const int32_t top = shown_pos(TopIndex());
    for (size_t pos = static_cast<size_t>(top); pos < shown_.size(); ++pos) {
        const double y = shown_y_[pos] - shown_y_[top];
        if (y >= h) break;
        const int32_t row = shown_[pos];
        const Row& r = rows_[row];
        const double rh = shown_y_[pos + 1] - shown_y_[pos];
        if (r.selected) {
            // A selected row gets a translucent white band under its content.
            cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
            cairo_rectangle(cr, 0, y, w, rh);
            cairo_fill(cr);
        }
        const Color ink = r.selected ? SelectedItemColor : ItemColor;
        if (children_[row] > 0) {
            const platform::Picture& pm = r.expanded ? MinusPicture : PlusPicture;
            double bx = indent_x(row);
            if (pm) {
                cairo_set_source_surface(cr, pm->surface, bx, y + (rh - pm->height) / 2);
                cairo_paint(cr);
            } else {
                double by = y + (rh - kBoxPx) / 2;
                set_colour(cr, ink);
                cairo_set_line_width(cr, 1);
                // The half-pixel offsets put one-pixel lines on pixel centres so they stay sharp;
                // a collapsed row's plus adds a vertical stroke to the minus.
                cairo_rectangle(cr, bx + 0.5, by + 0.5, kBoxPx - 1, kBoxPx - 1);
                cairo_move_to(cr, bx + 2, by + kBoxPx / 2);
                cairo_line_to(cr, bx + kBoxPx - 2, by + kBoxPx / 2);
                if (!r.expanded) {
                    cairo_move_to(cr, bx + kBoxPx / 2, by + 2);
                    cairo_line_to(cr, bx + kBoxPx / 2, by + kBoxPx - 2);
                }
                cairo_stroke(cr);
            }
        }
        if (has_mark(row)) {
            platform::Picture p = Picture(r.picture);
            cairo_set_source_surface(cr, p->surface, mark_x(row), y + (rh - p->height) / 2);
            cairo_paint(cr);
        }
        const double tx = text_x(row);
        if (tx < text_limit && !r.text.empty()) {
            cairo_save(cr);
            // Each text is clipped to its row and to text_limit, so a long text never draws past
            // TextAreaWidth.
            cairo_rectangle(cr, tx, y, text_limit - tx, rh);
            cairo_clip(cr);
            PangoLayout* layout = row_layout(cr, r.text, FontName, r.font_size > 0 ? r.font_size : FontSize, r.bold);
            int lw = 0, lh = 0;
            pango_layout_get_pixel_size(layout, &lw, &lh);
            set_colour(cr, ink);
            cairo_move_to(cr, tx, y + (rh - lh) / 2);
            pango_cairo_show_layout(cr, layout);
            g_object_unref(layout);
            cairo_restore(cr);
        }
    }
    cairo_restore(cr);
}

void TreeList::copy_design_from(const TreeList& o) {
    // Takes the other list's design: fonts, colours, text area width, plus/minus pictures and
    // picture table, but not its rows, selection or scroll state.
    Control::copy_design_from(o);
    FontName = o.FontName;
    FontSize = o.FontSize;
    ItemColor = o.ItemColor;
    SelectedItemColor = o.SelectedItemColor;
    TextAreaWidth = o.TextAreaWidth;
    PlusPicture = o.PlusPicture;
    MinusPicture = o.MinusPicture;
    pictures_ = o.pictures_;
}

}  // namespace platform
