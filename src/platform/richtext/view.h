#pragma once
#include <cairo.h>
#include <pango/pango.h>

#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/richtext/document.h"

namespace platform::richtext {

// The laid-out form of a document: each line of the plain text (an LF ends a
// line, so a line is a paragraph) wrapped to a width, stacked from y = 0. All
// lengths are pixels; y counts from the top of the document. Layout is lazy
// and goes from the top down: a paint or a query lays out the paragraphs up to
// the place it needs and no further (the first screenful of a long text costs
// a few paragraphs); the whole height needs every paragraph. Paragraphs laid
// out once are kept until their text, styles or the width change.
//
// A document still being read (see set_reader) grows at its end: the view
// asks for more text when it needs text beyond what has been read, so that it
// shows and measures what the whole text gives. A paragraph whose line end is
// not read yet is laid out as far as its blocks can be cut in the text read
// (see build_next), so a text of one long paragraph shows its top without
// waiting for its end.
//
// Short lines in a row are laid out together, as one block of a few thousand
// characters at most (a layout stacks its lines as the lines laid out one by
// one would stack): a text of many short lines keeps a record for each such
// run, not for each line, and costs a small multiple of its characters
// however short its lines.
//
// A long paragraph is laid out in blocks of a few thousand characters, each
// cut where a wrapped line begins, so that its cost grows with its length and
// not with the square of it; the blocks stack to the same lines as one layout
// of the whole paragraph would give. A word too long for a line is broken
// between characters, and a block may end inside it. The layout goes block by
// block, so no step of it takes longer than one block, and only the layouts of
// the blocks used lately are kept: what a long text holds in memory grows with
// its length, not with what its layouts would take.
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
    // For a document that is still being read: `read_more` appends the next
    // part of its text (waiting for it) and returns false once the text is
    // whole. Cleared by text_changed() and when it returns false.
    void set_reader(std::function<bool()> read_more);
    // Text was appended to the document (by the reader or not).
    void text_appended();
    // Styles of [start, end) changed.
    void styles_changed(int32_t start, int32_t end);

    // Height of the whole document (lays out every paragraph).
    double height();
    // The whole height when little is left to lay out; otherwise an estimate
    // from the part laid out, for a text of `length` characters (laying out
    // a few thousand characters at most), never less than that part's height.
    double height_estimate(double length);
    // Lays out paragraphs until the laid-out part reaches `px` or the end; returns
    // its height (the whole height when it is less than px). With max_chars,
    // it stops once it has laid out that many characters more (a place far
    // down a long text is then reached in turns, see lay_out_some).
    double height_at_least(double px, int32_t max_chars = INT32_MAX);
    // Characters (line ends included) of the part laid out (the blocks placed).
    int32_t placed_chars() const;
    // True when the part laid out reaches below `px`, or is the whole text.
    bool reaches(double px) const { return placed_h_ > px || complete(); }
    // Lays out blocks for up to `seconds` (at least one); true when all are laid out.
    bool lay_out_some(double seconds);
    // True when the whole text is read and every paragraph is laid out.
    bool complete() const { return !read_more_ && paras_valid_ && laid_ == paras_.size(); }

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
    // the cairo origin, with [sel_start, sel_end) highlighted, laying out at
    // most max_chars characters more to get there (what is not laid out yet
    // is not painted).
    void paint(cairo_t* cr, double scroll_y, double view_h, int32_t sel_start, int32_t sel_end,
               int32_t max_chars = INT32_MAX);

    // The bytes that its records of paragraphs and blocks hold (the layouts
    // kept, at most a few dozen, left out).
    size_t bytes_held() const;
    // Paragraphs longer than this many characters are laid out in blocks, and
    // runs of short lines laid out together are no longer (tests lower it to
    // compare both ways on small texts).
    void set_block_chars(int32_t n);

private:
    // One laid-out piece of a paragraph. Its layout is kept while it is among
    // the last ones used (see layout_of), and made again when needed.
    struct Block {
        int32_t start = 0;  // first character
        int32_t end = 0;    // the paragraph's LF (or the end of the text), or the next block's start
        bool last = true;   // the paragraph's last block
        PangoDirection dir = PANGO_DIRECTION_NEUTRAL;  // as laid out (NEUTRAL: its own)
        PangoLayout* layout = nullptr;
        double y = 0;
        double h = 0;
        Color color = 0;  // the ink of text without a colour of its own
    };
    // A paragraph, or a run of short ones laid out together (see scan_paras).
    struct Para {
        int32_t start = 0;
        int32_t end = 0;  // its (last) LF, or the end of the text
        bool dirty = true;
        bool built = false;                            // every block of it is there
        bool in_word = false;                          // its last block ended inside a word
        bool open = false;                             // its line end is not read yet: end is the text's end
        PangoDirection dir = PANGO_DIRECTION_NEUTRAL;  // the direction its first block took
        std::vector<Block> blocks;
    };
    void ensure_paras();
    // Adds the paragraphs whose line end has been read since the last scan;
    // the paragraph after the last line end read is there as an open one
    // while the text is read, and closed at the end once it is whole. A line
    // joins the run of lines before it while that run is not laid out yet
    // and the two make no more than a block's characters.
    void scan_paras();
    // True when paragraph i is there, reading more of the text as needed.
    bool para_ready(size_t i);
    // Places the next block below those placed, laying it out first when it
    // is not yet: one block of one paragraph, so that each step's work is
    // bounded however long the paragraph. False when every block is placed.
    bool place_next();
    void ensure_y(double y, int32_t max_chars = INT32_MAX);
    void ensure_pos(int32_t pos);
    void ensure_all();
    // Paragraph i changed: it and those after it are placed again.
    void unplace_from(size_t i);
    // Lays out the next block of a paragraph; false (nothing done) when the
    // paragraph is open and more of its text is needed first.
    bool build_next(Para& para);
    // Reads the next part of a document being read; false when it is whole.
    bool read_on();
    void lay_out(Block& b, int32_t start, int32_t end, PangoDirection& dir);
    // The block's layout, made again when it was let go.
    PangoLayout* layout_of(Block& b);
    // Counts b's layout among the live ones, letting go of the oldest beyond them.
    void keep_live(Block& b);
    void release(Block& b);
    // Byte index in the block's text of the character at pos (pos up to the block's end).
    int byte_in(const Block& b, int32_t pos) const;
    int block_index_for_pos(int32_t pos) const;
    int block_index_for_y(double y) const;
    int para_for_pos(int32_t pos) const;
    int32_t pos_of_byte(const Block& b, int byte) const;
    void drop_paras();

    const Document& doc_;
    PangoContext* context_ = nullptr;
    PangoContext* rtl_context_ = nullptr;  // made when a long right-to-left paragraph needs it
    // A deque: a text of many short lines adds paragraphs without ever
    // moving those it holds (a move of them all would hold one turn).
    std::deque<Para> paras_;
    std::vector<Block*> order_;  // every placed block in text order, for the searches by y and position
    // The blocks whose layouts are kept, oldest first, as (paragraph, block)
    // indices: a long text keeps the layouts of the part looked at lately,
    // not of all it has measured.
    std::deque<std::pair<size_t, size_t>> live_;
    double width_ = 0;
    double placed_h_ = 0;        // height of the blocks placed
    size_t laid_ = 0;            // paragraphs [0, laid_) are placed whole
    size_t placed_in_para_ = 0;  // blocks of paragraph laid_ placed
    int32_t block_chars_ = 3000;
    bool paras_valid_ = false;
    std::function<bool()> read_more_;  // set while the document is being read
    int32_t scanned_ = 0;              // characters looked at for line ends
    int32_t para_start_ = 0;           // start of the paragraph after the last one found
};

}  // namespace platform::richtext
