#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/control.h"
#include "platform/richtext/document.h"
#include "platform/richtext/view.h"

namespace platform {

namespace richtext {
class AtxReader;
}

// The rich-text pane: shows a document (.atx or plain text) wrapped to the
// pane's width, with a selection, links carrying 32-bit values, and a
// vertical scroll offset that the program sets (the pane draws no scroll bar
// of its own).
//
// Positions and lengths (SelStart, SelLength, TextLength, find_phrase) count
// Unicode code points of the plain text, from 0; LF is the only line end.
// Sizes and offsets (ScrollTop, DocHeight) are twips.
class RichText : public Control {
public:
    enum : int { kFormatText = 0, kFormatAtx = 2 };

    explicit RichText(std::string name, int index = -1);
    ~RichText() override;

    // Path of the document to load or save (a title path; resolved
    // case-insensitively); read back as given. "" forgets it.
    std::string FileName;
    // Format of the next load or save: kFormatAtx or kFormatText.
    int FileFormat = kFormatAtx;
    // Formats a part of a document as it is read: the characters [start, end)
    // and the links from links()[first_link] on are new (a part never ends
    // inside a link).
    using Format = std::function<void(richtext::Document& doc, int32_t start, int32_t end, size_t first_link)>;
    // Reads FileName in FileFormat, replacing the document; the text takes the
    // default style wherever the file sets none, then `format` is applied to
    // it. On failure (the file cannot be read, an unknown format, input that
    // gives nothing at all) the old document stays, LoadError is set and false
    // is returned.
    //
    // A long .atx is read as far as it is needed: its first part before this
    // returns, the rest on a thread of its own, taken in (and formatted) as
    // far as a paint, a scroll, a position or a search needs it, or whole for
    // the whole text or its length (the loop turning between the parts taken
    // in). What the pane shows and gives is the same as if it had been read
    // at once.
    bool LoadFile(Format format = {});
    // Writes the whole document to FileName in FileFormat. False on failure.
    // Turns the loop while the rest of a long text is taken in (see Text).
    bool SaveFile();
    int LoadError = 0;

    // Empties the document (selection and scroll to 0).
    void NewDocument();

    // The whole text. A document still being read is taken in first, the
    // loop turning between its parts: any handler may run meanwhile (another
    // screen may have opened when this returns), as with TextLength,
    // document and SaveFile.
    std::string Text() const;
    // Appends the whole text to `out` (as Text), the loop turning between its
    // parts: a long text is never copied in one go. False when the document
    // was replaced meanwhile: `out` then holds a cut text, which is no copy
    // of anything.
    bool append_text(std::string& out) const;
    // Replaces the document by plain text in the style of its first
    // character; "" empties it.
    void set_Text(const std::string& text);
    // Turns the loop while the rest of a long text is taken in (see Text).
    int32_t TextLength() const;

    // The selection. Setting SelStart collapses the selection there; values
    // are clamped to the text. Setting the selection from the program brings
    // it into view.
    int32_t SelStart() const { return sel_start_; }
    void set_SelStart(int32_t pos);
    int32_t SelLength() const { return sel_length_; }
    void set_SelLength(int32_t len);
    std::string SelText() const;

    // Formatting of the selection: the getters read its first character.
    std::string SelFontName() const;
    void set_SelFontName(const std::string& name);
    double SelFontSize() const;  // points
    void set_SelFontSize(double points);
    Color SelColor() const;
    void set_SelColor(Color c);
    // The value of the link that holds the whole selection (with a caret: the
    // character after it), 0 when none. Setting a value makes the selection
    // one link; 0 makes it plain text.
    int32_t SelLink() const;
    void set_SelLink(int32_t value);

    // Vertical scroll offset, kept between 0 and DocHeight - Height.
    int32_t ScrollTop();
    void set_ScrollTop(int32_t twips);
    // Height of the laid-out document at the pane's width. While a long text
    // is still being laid out (or read) it is an estimate from the part laid
    // out, which becomes the height once the layout is done.
    int32_t DocHeight();
    // True when DocHeight() is more than `twips`; lays out only as far as needed.
    bool DocHeightExceeds(int64_t twips);

    // The interaction mode that the program gives the pane (-1, 0, 1, 2). The
    // pane keeps it; clicks, selection, searches and scrolling work in every mode.
    int PaneMode = -1;

    // 1 while the program replaces or reformats the content: the pane is not
    // painted. Back to 0 asks for a repaint.
    int BatchUpdate() const { return batch_update_; }
    void set_BatchUpdate(int on);
    // Asks for a repaint.
    void Refresh();

    // Raised by every left click in the pane, before Click: a = the caret
    // position, value = the link value of the character clicked (0 on plain
    // text, and on a place of a long text not laid out yet, where the caret
    // stays), b = 0.
    std::function<void(int32_t a, int32_t value, int32_t b)> RichTextChange;
    // Raised, in a turn of the loop of its own, when the scroll offset has
    // moved by itself: a place asked for while a long text was still being
    // laid out (reached by the layout's turns, see clamp_scroll) turned out
    // to lie past the end once the layout got there, and the pane went back
    // to the end. ScrollTop read before then was not where the pane stands.
    std::function<void()> VScroll;

    // The whole document (read to its end; turns the loop meanwhile, see Text).
    const richtext::Document& document() const;
    richtext::View& view() { return *view_; }
    // Characters a scroll, a paint or a click lays out at once beyond the part
    // laid out (a text of a few screens is laid out whole all the same: its
    // height is exact, see DocHeight): a place farther down a long text is
    // reached by the layout's turns of the loop, and painted once it is there.
    // Tests lower it.
    void set_layout_ahead(int32_t chars) { layout_ahead_ = std::max(chars, 1); }

    void paint(cairo_t* cr) override;
    void paint_key(PaintKey& k) override;
    void on_pointer_button(bool down, int button, double x_px, double y_px) override;
    void copy_design_from(const RichText& o);

private:
    void document_replaced();
    // Takes in the next part of a document still being read; false when it is whole.
    bool read_next() const;
    // Reads on until the text holds `length` characters or is whole.
    void read_to(int64_t length) const;
    void read_all() const;
    // The length of the whole text, estimated while it is being read.
    double expected_length() const;
    void stop_reading();
    void sync_width();
    void reveal_selection();
    void apply_to_selection(const std::function<void(richtext::Style&)>& f);
    int32_t max_scroll();
    // A scroll offset kept between 0 and DocHeight - Height, laying out only
    // as far as needed to tell.
    int32_t clamp_scroll(int32_t twips);
    // Lays out the rest of a document on show in turns of the loop, a few
    // milliseconds at a time, once its first screenful is painted.
    void continue_layout();
    // The offset kept between its bounds as far as they are known now; an
    // offset taken on trust that turns out past the end raises VScroll.
    void settle_scroll();
    void cancel_turn(EventLoop::Id& turn);

    // The document is taken in as far as it is needed, from const functions too.
    mutable richtext::Document doc_;
    mutable std::unique_ptr<richtext::AtxReader> reader_;  // reads the rest of a long .atx
    mutable bool reading_ = false;                         // reader_ has more to give
    mutable Format format_;                                // applied to each part taken in
    uint64_t documents_ = 0;                               // documents the pane has had
    std::unique_ptr<richtext::View> view_;
    int32_t sel_start_ = 0;
    int32_t sel_length_ = 0;
    int32_t scroll_ = 0;            // twips
    bool scroll_on_trust_ = false;  // scroll_ lies beyond the part laid out, within the estimated height
    bool scroll_at_end_ = false;    // the program asked for the end while the height was an estimate
    bool reveal_pending_ = false;   // bring the selection into view at the next look
    int32_t layout_ahead_ = 8 * 1024;
    bool painted_short_ = false;  // the last paint came before the layout reached its place
    int batch_update_ = 0;
    EventLoop* layout_loop_ = nullptr;  // the loop holding layout_turn_ and scroll_turn_
    EventLoop::Id layout_turn_ = 0;
    EventLoop::Id scroll_turn_ = 0;  // raises VScroll
};

// Selects a link of the pane: direction -1 the first link of the document,
// 1 the first link that starts at or after the end of the selection. The
// selection becomes the link's text and its value is returned. With no such
// link the caret goes to the end of the text (SelLink 0) and 0 is returned.
int32_t FIND_HTAG(RichText& pane, int32_t unused, int direction);

// Searches the pane's plain text for `phrase`, letter case ignored: forwards
// (forward != 0) from the end of the selection, including an occurrence that
// starts there; backwards (forward 0) for the last occurrence that starts
// before the selection's start. Returns the occurrence's position, or -1.
// keep 0 selects the occurrence found (and brings it into view); any other
// keep leaves the selection as it was.
int32_t find_phrase(RichText& pane, const std::string& phrase, int forward, int keep);

}  // namespace platform
