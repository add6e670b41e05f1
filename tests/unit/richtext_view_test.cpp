/*
 * Exercises the rich-text pane and its layout view: loading and saving, phrase and link search,
 * hit testing, document height, scrolling, click events and painting. Each test writes its markup
 * into a TempDir, which deletes itself on destruction, and loads it through load_atx, which sizes
 * the pane before the load. Character positions are shared by the selection, find_phrase,
 * FIND_HTAG and the view. Pane sizes and offsets are twips and view coordinates are pixels,
 * converted by T. The RichTextView tests lay out one document twice, once whole and once in blocks
 * or slices, and expect identical geometry.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/richtext/rich_text.h"
#include "platform/runtime.h"

using platform::FIND_HTAG;
using platform::find_phrase;
using platform::rgb;
using platform::RichText;

namespace fs = std::filesystem;

namespace {
// Converts pixels to twips: Move, Width, Height, DocHeight and ScrollTop on the pane take twips
// while the view's coordinates are pixels, so 400 * T is a 400-pixel width.
constexpr int T = platform::kTwipsPerPixel;

// Scratch directory under the system temp path, named from the process id plus a static counter so
// that instances within one run, or in parallel test processes, do not collide. Destruction
// removes the whole tree, so any path it handed out is valid only while the object lives.
class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("guida_richtext_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    // Creates missing parent folders so that names such as "text/doc.atx" work. The stream is a
    // temporary, flushed and closed at the end of the statement, so the file is complete before
    // the returned path reaches a loader.
    std::string write(const std::string& name, const std::string& bytes) const {
        fs::path p = path_ / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    // Only builds the name and creates nothing, which lets tests point at files or folders that do
    // not exist.
    std::string path(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
    // An inline static needs no out-of-class definition. It never resets within a process, so each
    // directory name is used once.
    static inline int counter_ = 0;
};

// A pane 400 x 240 pixels with an .atx document loaded.
void load_atx(RichText& pane, const TempDir& dir, const std::string& html) {
    // Sizing before loading makes the load wrap against a 400-pixel width. ASSERT_TRUE in a void
    // helper returns only from the helper, so a failed load lets the calling test go on.
    pane.Move(0, 0, 400 * T, 240 * T);
    pane.FileName = dir.write("text/doc.atx", html);
    pane.FileFormat = RichText::kFormatAtx;
    ASSERT_TRUE(pane.LoadFile());
}

// Each paragraph carries its own number followed by a colon, so a search such as "Paragraph 30:"
// has exactly one hit. Tests use the count to control how tall the document is.
std::string paragraphs(int n) {
    std::string html;
    for (int i = 0; i < n; ++i)
        html += "<p>Paragraph " + std::to_string(i) + ": the old town lies on a hill above the river, " +
                "with walls, towers and narrow streets.</p>";
    return html;
}
}  // namespace

TEST(RichTextPane, LoadsAtxAndPlainTextAndAFailedLoadKeepsTheDocument) {
    TempDir dir;
    RichText pane("testo", 0);
    // Markup drops out of Text and the link contributes only its wording, so "First link" gives a
    // length of 10.
    load_atx(pane, dir, "<p>First <a href=\"#571\">link</a></p>");
    EXPECT_EQ(pane.Text(), "First link");
    EXPECT_EQ(pane.TextLength(), 10);

    // A title path: backslashes and another letter case find the file.
    dir.write("Cards/Second.ATX", "<p>Second</p>");
    pane.FileName = dir.path("cards") + "\\second.atx";
    ASSERT_TRUE(pane.LoadFile());
    EXPECT_EQ(pane.Text(), "Second");

    pane.FileName = dir.path("text/missing.atx");
    EXPECT_FALSE(pane.LoadFile());
    EXPECT_EQ(pane.Text(), "Second");
    EXPECT_EQ(pane.FileName, dir.path("text/missing.atx"));  // read back as given

    // A plain-text load turns CRLF into LF, so "one\r\ntwo\n" reads back as "one\ntwo\n", and
    // plain text carries no links.
    pane.FileName = dir.write("text/plain.txt", "one\r\ntwo\n");
    pane.FileFormat = RichText::kFormatText;
    ASSERT_TRUE(pane.LoadFile());
    EXPECT_EQ(pane.Text(), "one\ntwo\n");
    EXPECT_TRUE(pane.document().links().empty());

    pane.set_Text("");
    EXPECT_EQ(pane.TextLength(), 0);
    pane.set_Text("again");
    // NewDocument also clears text that came from set_Text rather than from a file.
    pane.NewDocument();
    EXPECT_EQ(pane.Text(), "");
}

TEST(RichTextPane, SavesPlainTextAndAtx) {
    TempDir dir;
    RichText pane("testo", 1);
    // One bold run, one link with target 4441 and two paragraphs. The plain-text save drops every
    // tag and separates the paragraphs with a blank line, with nothing after the last one.
    load_atx(pane, dir, "<p><b>Bold</b> and <a href=\"#4441\">a link</a> \xC3\xA9t\xC3\xA9</p><p>Next</p>");
    pane.FileName = dir.path("text/out.txt");
    pane.FileFormat = RichText::kFormatText;
    ASSERT_TRUE(pane.SaveFile());
    std::ifstream in(pane.FileName, std::ios::binary);
    std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, "Bold and a link \xC3\xA9t\xC3\xA9\n\nNext");

    pane.FileName = dir.path("text/out.atx");
    pane.FileFormat = RichText::kFormatAtx;
    ASSERT_TRUE(pane.SaveFile());
    // A second pane reads the saved .atx without FileFormat being set. Matching text plus a single
    // link of value 4441 show that the save kept the link target.
    RichText other("testo", 2);
    other.FileName = pane.FileName;
    ASSERT_TRUE(other.LoadFile());
    EXPECT_EQ(other.Text(), pane.Text());
    ASSERT_EQ(other.document().links().size(), 1u);
    EXPECT_EQ(other.document().links()[0].value, 4441);

    // Saving into a folder that does not exist fails and does not create it, unlike
    // TempDir::write.
    pane.FileName = dir.path("no/such/folder/x.txt");
    EXPECT_FALSE(pane.SaveFile());
}

TEST(RichTextPane, CorpusPositionsEqualPanePositions) {
    // The corpus is "[" code "]" LF text LF per text, saved and loaded as plain text.
    TempDir dir;
    RichText card("testo", 0), scratch("testo", 1), corpus("testovundrel");
    std::string gathered;
    const char* texts[] = {"<p>\xE6\x97\xA5\xE6\x9C\xAC first</p><p>Caf\xC3\xA9 \xF0\x9F\x8D\xB5 here</p>",
                           "<p>Second <b>text</b><br>with the word caf\xC3\xA9 too</p>"};
    for (int i = 0; i < 2; ++i) {
        load_atx(card, dir, texts[i]);
        // Each card's text follows a marker line such as "[571]". A character at offset k in a
        // card therefore sits at the marker position plus the marker length plus 1 (the LF) plus k
        // in the corpus.
        gathered += "[" + std::to_string(571 + i) + "]\n" + card.Text() + "\n";
    }
    scratch.set_Text(gathered);
    scratch.FileName = dir.path("text/vundrel.txt");
    scratch.FileFormat = RichText::kFormatText;
    ASSERT_TRUE(scratch.SaveFile());
    corpus.FileName = scratch.FileName;
    corpus.FileFormat = RichText::kFormatText;
    ASSERT_TRUE(corpus.LoadFile());

    for (int i = 0; i < 2; ++i) {
        load_atx(card, dir, texts[i]);
        std::string marker = "[" + std::to_string(571 + i) + "]";
        // Forward -1 searches from the end of the current selection and keep 0 selects the hit.
        // set_SelStart(m) then anchors the next search at this card's marker, so it cannot match
        // the other card.
        int32_t m = find_phrase(corpus, marker, -1, 0);
        ASSERT_GE(m, 0);
        corpus.set_SelStart(m);
        // The phrase is in capitals while the cards hold mixed and lower case, so a hit shows the
        // search ignores case, including for its multibyte final character.
        int32_t hit = find_phrase(corpus, "CAF\xC3\x89", -1, 0);
        ASSERT_GT(hit, m);
        // Worked example for the first card: "[571]" is 5 characters, so subtracting m + 5 + 1
        // turns the corpus offset into the card offset. This only lines up if corpus and card
        // count positions the same way across the multibyte text before the hit.
        int32_t in_card = hit - (m + int32_t(marker.size()) + 1);
        card.set_SelStart(in_card);
        // A length of 4 spans five bytes in the expected text, so selection lengths count
        // characters, not bytes.
        card.set_SelLength(4);
        EXPECT_EQ(card.SelText(), i == 0 ? "Caf\xC3\xA9" : "caf\xC3\xA9");
    }
}

TEST(RichTextPane, FindHtagSelectsTheFirstLinkThenEachNextOne) {
    TempDir dir;
    RichText pane("testo", 0);
    load_atx(pane, dir,
             "<p><a href=\"#51\">Pisa</a><a href=\"#51\">Lucca</a> and <a href=\"#9001\">a quote</a></p>"
             "<p>end</p>");
    std::vector<std::pair<std::string, int32_t>> seen;
    // With -1 the first link in the document is selected and SelLink gives its target. With 1 the
    // next link after the selection is selected. The loop ends once SelLink falls below 10, which
    // is what an unsuccessful search leaves (0), and after 5 passes at most. "Pisa" and "Lucca"
    // touch and share target 51, yet they come out as two links.
    FIND_HTAG(pane, 0, -1);
    for (int pass = 0; pass < 5 && pane.SelLink() >= 10; ++pass) {
        seen.emplace_back(pane.SelText(), pane.SelLink());
        // Without moving the caret past the link, the next search would select the same link
        // again.
        pane.set_SelStart(pane.SelStart() + pane.SelLength());  // caret to the end of the link
        FIND_HTAG(pane, 0, 1);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int32_t>>{{"Pisa", 51}, {"Lucca", 51}, {"a quote", 9001}}));
    // No further link: a caret at the end, no link.
    EXPECT_EQ(pane.SelStart(), pane.TextLength());
    EXPECT_EQ(pane.SelLength(), 0);
    EXPECT_EQ(pane.SelLink(), 0);

    // The link colouring: colour and unlink the selected link.
    FIND_HTAG(pane, 0, -1);
    pane.set_SelColor(rgb(0, 0, 255));
    FIND_HTAG(pane, 0, 1);  // from the whole selected link on: the next one
    EXPECT_EQ(pane.SelText(), "Lucca");
    // Unlinking "Lucca" removes its entry, so links() drops from three to two while "Pisa" keeps
    // target 51.
    pane.set_SelLink(0);
    EXPECT_EQ(pane.SelLink(), 0);
    EXPECT_EQ(pane.document().links().size(), 2u);
    pane.set_SelStart(0);
    EXPECT_EQ(pane.SelColor(), rgb(0, 0, 255));
    EXPECT_EQ(pane.SelLink(), 51);  // a caret reads the link of the character after it

    RichText empty("testo", 1);
    load_atx(empty, dir, "<p>No links here.</p>");
    // With no link in the document the call returns 0 and SelLink stays 0.
    EXPECT_EQ(FIND_HTAG(empty, 0, -1), 0);
    EXPECT_EQ(empty.SelLink(), 0);
}

TEST(RichTextPane, FindPhraseForwardsAndBackwards) {
    RichText pane("testovundrel");
    // Offsets used by the cases: "[11]" spans 0–3, "Roma" starts at 5, "roma" at 12, "[12]" spans
    // 18–21, "ROMA" starts at 23, and the length is 34. All three spellings match.
    pane.set_Text("[11]\nRoma e roma.\n[12]\nROMA again\n");
    // forward -1 from the end of the selection, backward 0 before its start.
    struct Case {
        // Traces: {5,1} searches forward from 6 and finds 12. {23,1} searches from 24 and finds
        // nothing. Backward from 23 finds 12. Backward from 5 finds nothing, because the hit at 5
        // does not start before the selection. Start 40 is clamped to 34, and the backward search
        // for "[" finds 18.
        int32_t sel_start, sel_length;
        const char* phrase;
        int forward;
        // The value -1 means no hit. The empty phrase also gives -1 rather than matching at the
        // caret.
        int32_t want;
    } cases[] = {
        {0, 0, "roma", -1, 5},
        {5, 0, "roma", -1, 5},
        {5, 1, "roma", -1, 12},  // a one-character selection skips
                                 // the hit
        {12, 1, "roma", -1, 23},
        {23, 1, "roma", -1, -1},
        {23, 1, "roma", 0, 12},
        {5, 1, "roma", 0, -1},
        {40, 0, "[", 0, 18},
        {19, 0, "]", -1, 21},
        {0, 0, "[12]", -1, 18},
        {0, 0, "", -1, -1},
        {0, 0, "Rome", -1, -1},
    };
    for (const auto& c : cases) {
        pane.set_SelStart(c.sel_start);
        pane.set_SelLength(c.sel_length);
        EXPECT_EQ(find_phrase(pane, c.phrase, c.forward, -1), c.want)
            << c.phrase << " from " << c.sel_start << "+" << c.sel_length << " forward " << c.forward;
        // keep -1 leaves the selection alone.
        EXPECT_EQ(pane.SelStart(), std::min(c.sel_start, pane.TextLength()));
        EXPECT_EQ(pane.SelLength(), c.sel_length);
    }
    // keep 0 selects what it finds.
    pane.set_SelStart(6);
    // From caret 6 the forward search skips "Roma" at 5 and finds 12. Keep 0 then selects the hit,
    // and SelText returns the document's spelling, not the phrase's.
    EXPECT_EQ(find_phrase(pane, "ROMA", -1, 0), 12);
    EXPECT_EQ(pane.SelStart(), 12);
    EXPECT_EQ(pane.SelText(), "roma");
    // Positions below 0 put the caret at the start.
    pane.set_SelStart(-1);
    EXPECT_EQ(pane.SelStart(), 0);
}

TEST(RichTextPane, HitTestFindsTheLinkUnderThePoint) {
    TempDir dir;
    RichText pane("testo", 0);
    load_atx(pane, dir, "<p><a href=\"#571\">Rome</a> is the first word.</p><p>Second line.</p>");
    auto& view = pane.view();
    view.set_width(400);
    double top = 0, bottom = 0;
    // range_extent fills the top and bottom, in view pixels, of the line that holds characters
    // 0–4. Its midpoint is used as a y inside the first line.
    view.range_extent(0, 4, top, bottom);
    double mid = (top + bottom) / 2;
    // At x = 3 the point lies on character 0, which belongs to the link, so link_at gives its
    // target and char_at gives the index.
    EXPECT_EQ(view.link_at(3, mid), 571);
    EXPECT_EQ(view.char_at(3, mid), 0);
    EXPECT_EQ(view.link_at(390, mid), 0);  // beyond the end of the line
    double t2 = 0, b2 = 0;
    // Three characters before the end falls inside "Second line.". Its line must start below the
    // first line, with a one-pixel tolerance.
    int32_t second = pane.TextLength() - 3;
    view.range_extent(second, second + 1, t2, b2);
    EXPECT_GT(t2, bottom - 1);
    EXPECT_EQ(view.link_at(3, (t2 + b2) / 2), 0);
    // x = 0 on that line gives the line start, 12 characters before the end, so no trailing
    // newline is counted after the last paragraph.
    EXPECT_EQ(view.position_at(0, (t2 + b2) / 2), pane.TextLength() - 12);  // start of "Second line."
    // Below all text char_at returns -1, meaning no character lies under the point.
    EXPECT_EQ(view.char_at(3, b2 + 50), -1);
}

TEST(RichTextPane, DocHeightGrowsWithTextAndShrinksWithWidth) {
    TempDir dir;
    RichText pane("testo", 0);
    load_atx(pane, dir, paragraphs(3));
    int32_t three = pane.DocHeight();
    load_atx(pane, dir, paragraphs(6));
    int32_t six = pane.DocHeight();
    EXPECT_GT(three, 0);
    EXPECT_GT(six, three);
    // The height in twips is a whole number of pixels.
    EXPECT_EQ(six % T, 0);
    // Assigning Width directly, without Move, still rewraps: a narrower pane gives more lines and
    // a wider one fewer.
    pane.Width = 200 * T;
    EXPECT_GT(pane.DocHeight(), six);
    pane.Width = 800 * T;
    EXPECT_LT(pane.DocHeight(), six);
    pane.set_SelStart(0);
    pane.set_SelLength(pane.TextLength());
    // Width is still 800 pixels here, where six paragraphs were shorter than before. Raising the
    // whole text to size 20 must push the height back above that.
    pane.set_SelFontSize(20);
    EXPECT_GT(pane.DocHeight(), six);
}

TEST(RichTextPane, SelectionScrollsIntoViewAndScrollTopWorksHiddenAndDisabled) {
    TempDir dir;
    RichText pane("testo", 0);
    // The pane is hidden, disabled and in mode 0, so the checks below show that scrolling into
    // view and ScrollTop work without the pane being shown.
    pane.Visible = false;
    pane.Enabled = false;
    pane.PaneMode = 0;
    load_atx(pane, dir, paragraphs(40));
    // The largest scroll offset: document height minus pane height, both in twips. Forty
    // paragraphs must overflow 240 pixels.
    int32_t max = pane.DocHeight() - pane.Height;
    ASSERT_GT(max, 0);
    EXPECT_EQ(pane.ScrollTop(), 0);

    // Keep 0 selects the hit, and selecting is what scrolls it into view.
    int32_t pos = find_phrase(pane, "Paragraph 30:", -1, 0);
    ASSERT_GT(pos, 0);
    int32_t s = pane.ScrollTop();
    double top = 0, bottom = 0;
    pane.view().range_extent(pane.SelStart(), pane.SelStart() + pane.SelLength(), top, bottom);
    EXPECT_GT(s, 0);
    // s is in twips and the extent is in pixels, hence the factor T and the one-twip tolerance.
    // The selected line must lie wholly between s and s + Height.
    EXPECT_LE(s, top * T + 1);
    EXPECT_GE(s + pane.Height, bottom * T - 1);

    // A selection already in view does not move the view.
    pane.set_SelStart(pane.SelStart() + 2);
    EXPECT_EQ(pane.ScrollTop(), s);
    pane.set_SelStart(0);
    // A caret at the start scrolls back to the top.
    EXPECT_EQ(pane.ScrollTop(), 0);

    // Setting ScrollTop works in any mode and is kept inside the document.
    for (int mode : {-1, 0, 1, 2}) {
        pane.PaneMode = mode;
        // Offsets of 16, 32, 48 and 64 pixels for modes -1 to 2, all below max, so each reads back
        // unchanged.
        pane.set_ScrollTop(16 * T * (mode + 2));
        EXPECT_EQ(pane.ScrollTop(), 16 * T * (mode + 2));
    }
    // Values beyond the document clamp to max and negative values clamp to 0.
    pane.set_ScrollTop(max + 5000);
    EXPECT_EQ(pane.ScrollTop(), max);
    pane.set_ScrollTop(-10);
    EXPECT_EQ(pane.ScrollTop(), 0);
}

TEST(RichTextPane, AClickReportsTheLinkBeforeClick) {
    // A headless runtime. rt.click takes form pixel coordinates, which the handlers below observe.
    platform::Runtime rt({.headless = true});
    platform::Form form("main");
    form.Move(0, 0, 640 * T, 480 * T);
    TempDir dir;
    RichText pane("testo", 0);
    form.add_child(&pane);
    load_atx(pane, dir, "<p><a href=\"#573\">Lucca</a> is a walled town.</p><p>Plain line.</p>");
    // Moving after the load places the pane at (100, 50) pixels, so click points are this offset
    // plus view coordinates.
    pane.Move(100 * T, 50 * T, 300 * T, 200 * T);
    pane.Visible = true;
    form.attach(rt);
    form.Show();

    std::vector<std::string> events;
    // The second argument is the link value. MouseDown and MouseUp switch PaneMode during the
    // click, and the expected list shows the change report still arrives before Click.
    pane.RichTextChange = [&](int32_t, int32_t value, int32_t) { events.push_back("change " + std::to_string(value)); };
    pane.MouseDown = [&](int, int, float, float) { pane.PaneMode = 1; };
    pane.Click = [&] { events.push_back("click"); };
    pane.MouseUp = [&](int, int, float, float) { pane.PaneMode = -1; };

    double top = 0, bottom = 0;
    pane.view().range_extent(0, 1, top, bottom);
    rt.click(100 + 5, 50 + (top + bottom) / 2);
    EXPECT_EQ(events, (std::vector<std::string>{"change 573", "click"}));
    // The click leaves a caret near the start and selects nothing.
    EXPECT_LE(pane.SelStart(), 1);
    EXPECT_EQ(pane.SelLength(), 0);

    events.clear();
    // A point in "Plain line." lies on no link, yet RichTextChange still fires, with value 0.
    pane.view().range_extent(pane.TextLength() - 2, pane.TextLength() - 1, top, bottom);
    rt.click(100 + 5, 50 + (top + bottom) / 2);
    EXPECT_EQ(events, (std::vector<std::string>{"change 0", "click"}));

    // A disabled pane raises nothing.
    events.clear();
    pane.Enabled = false;
    rt.click(100 + 5, 50 + 5);
    EXPECT_TRUE(events.empty());
}

TEST(RichTextPane, ScreenshotOfWrappedTextWithColouredLinks) {
    platform::Runtime rt({.headless = true});
    platform::Form form("main");
    form.Move(0, 0, 640 * T, 480 * T);
    // A background colour of its own lets the pixel checks tell the form apart from anything
    // drawn.
    form.BackColor = rgb(230, 225, 210);
    TempDir dir;
    RichText pane("testo", 0);
    form.add_child(&pane);
    load_atx(pane, dir,
             "<p><b>Lucca</b> lies in a plain at the foot of the hills. Its <a href=\"#5711\">walls</a>, four "
             "kilometres round, were never attacked; today a <i>promenade</i> runs on top of them, shaded by "
             "<a href=\"#5722\">plane trees</a>.</p><p><font color=\"#a00000\">Red note.</font> Greek: "
             "\xCE\xB1\xCE\xB2\xCE\xB3, Hebrew: \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D, Japanese: "
             "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.</p><p>" +
                 paragraphs(10) + "</p>");
    // The pane sits at (180, 103) pixels with a size of 300 by 240, the same rectangle the pixel
    // loop scans.
    pane.Move(180 * T, 103 * T, 300 * T, 240 * T);
    pane.set_SelStart(0);
    pane.set_SelLength(pane.TextLength());
    pane.set_SelFontName("arial");
    pane.set_SelFontSize(10);
    // Colour the links as the loader does.
    for (int dir_ = -1, n = 0; n < 2; dir_ = 1, ++n) {
        FIND_HTAG(pane, 0, dir_);
        pane.set_SelColor(n == 0 ? rgb(0, 0, 255) : rgb(128, 0, 128));
        pane.set_SelStart(pane.SelStart() + pane.SelLength());
    }
    pane.set_SelStart(0);
    int32_t from = find_phrase(pane, "promenade", -1, 0);
    ASSERT_GT(from, 0);
    // Highlighted across wrapped lines and the paragraph's end.
    pane.set_SelLength(find_phrase(pane, "Red", -1, -1) + 3 - from);
    pane.set_ScrollTop(0);
    pane.Visible = true;
    form.attach(rt);
    form.Show();
    // Writes to a fixed path outside the TempDir, so the image outlives the test.
    ASSERT_TRUE(rt.save_screenshot("/tmp/guida_richtext_pane.png"));

    // Something was drawn inside the pane, nothing outside it.
    cairo_surface_t* frame = rt.render();
    auto pixel = [&](int x, int y) {
        auto* row = cairo_image_surface_get_data(frame) + y * cairo_image_surface_get_stride(frame);
        // Reads the surface as 32 bits per pixel using cairo's row stride. The mask keeps the low
        // 24 bits, with blue in bits 0–7 and red in bits 16–23.
        return reinterpret_cast<uint32_t*>(row)[x] & 0xFFFFFF;
    };
    // (5, 5) is outside the pane, so it gives the form background.
    uint32_t back = pixel(5, 5);
    int inked = 0, blue = 0;
    for (int y = 103; y < 103 + 240; ++y)
        for (int x = 180; x < 480; ++x) {
            uint32_t p = pixel(x, y);
            if (p != back) ++inked;
            // Counts pixels with strong blue and little red, such as those of the rgb(0, 0, 255)
            // link.
            if ((p & 0xFF) > 150 && ((p >> 16) & 0xFF) < 80) ++blue;
        }
    EXPECT_GT(inked, 2000);
    EXPECT_GT(blue, 20);
    // x = 490 lies just right of the pane's edge at 480. Every seventh row there must show plain
    // background.
    for (int y = 0; y < 480; y += 7) EXPECT_EQ(pixel(490, y), back) << y;  // clipped to the pane
}

TEST(RichTextPane, AMegabyteDocumentLoadsLaysOutAndSearches) {
    TempDir dir;
    std::string html;
    int n = 0;
    // n counts the paragraphs, each with one link. Building stops at the first size of at least 1
    // MiB.
    while (html.size() < 1024 * 1024)
        html += "<p>Entry " + std::to_string(n++) + ": \xCE\xB1\xCE\xB2 text <a href=\"#51\">link</a>.</p>";
    RichText pane("testo", 0);
    load_atx(pane, dir, html);
    // Every link is kept as its own entry even though all share target 51.
    EXPECT_EQ(int(pane.document().links().size()), n);
    pane.set_SelStart(0);
    std::string last = "Entry " + std::to_string(n - 1) + ":";
    // The trailing colon keeps "Entry 1:" from matching "Entry 10:" and the like, so the hit is
    // the last paragraph.
    int32_t at = find_phrase(pane, last, -1, 0);
    ASSERT_GT(at, 0);
    EXPECT_EQ(pane.SelText(), last);
    EXPECT_GT(pane.ScrollTop(), 0);  // brought into view: the whole document was laid out
    // The last line must sit at the bottom of the pane: the scroll offset is within one pixel of
    // DocHeight minus Height.
    EXPECT_NEAR(pane.ScrollTop(), pane.DocHeight() - pane.Height, T);  // the last line, at the bottom
}

TEST(RichTextView, ALongParagraphLaidOutInBlocksGivesTheLinesOfOneLayout) {
    using platform::richtext::Document;
    using platform::richtext::View;
    // Long paragraphs: words with styles and links, a word longer than a line
    // (broken between characters), right-to-left text, and an empty line.
    std::string html = "<p>";
    for (int i = 0; i < 40; ++i)
        html += "Parola " + std::to_string(i) + " <b>grassetto</b> e <a href=\"#" + std::to_string(571 + i) +
                "\">un collegamento</a>, <font color=\"#a00000\">rosso</font>; ";
    // 300 characters with no blank force a break between characters. The later <br> runs give
    // empty lines.
    html += std::string(300, 'x') + " fine.<br>";
    for (int i = 0; i < 30; ++i) html += "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D ";
    html += "<br><br>Ultima riga.</p>";
    Document doc;
    ASSERT_TRUE(platform::richtext::parse_atx(html, doc));
    for (double width : {180.0, 333.0}) {
        SCOPED_TRACE(width);
        View whole(doc), blocks(doc);
        whole.set_width(width);
        blocks.set_width(width);
        // Lays out in blocks of about 100 characters. Heights, extents and hit tests must match
        // the whole layout to 1e-6 at both widths.
        blocks.set_block_chars(100);
        ASSERT_GT(whole.height(), 200);
        EXPECT_NEAR(blocks.height(), whole.height(), 1e-6);
        // Covers every position, including doc.length(), the caret after the last character.
        for (int32_t pos = 0; pos <= doc.length(); ++pos) {
            double t1 = 0, b1 = 0, t2 = 0, b2 = 0;
            whole.range_extent(pos, pos, t1, b1);
            blocks.range_extent(pos, pos, t2, b2);
            ASSERT_NEAR(t1, t2, 1e-6) << "position " << pos;
            ASSERT_NEAR(b1, b2, 1e-6) << "position " << pos;
        }
        for (double y = 1; y < whole.height(); y += 9.5)
            for (double x : {2.0, width / 2, width - 3, width + 40}) {
                ASSERT_EQ(blocks.position_at(x, y), whole.position_at(x, y)) << x << ", " << y;
                ASSERT_EQ(blocks.char_at(x, y), whole.char_at(x, y)) << x << ", " << y;
                ASSERT_EQ(blocks.link_at(x, y), whole.link_at(x, y)) << x << ", " << y;
            }
    }
}

// A long text is laid out from the top as far as it is looked at: the first
// screenful costs a few paragraphs, and the height, positions and scroll
// offsets are the same whether the text was laid out at once or bit by bit.
TEST(RichTextView, ALongTextLaidOutBitByBitMeasuresAsOneLaidOutAtOnce) {
    using platform::richtext::Document;
    using platform::richtext::View;
    std::string html;
    for (int i = 0; i < 300; ++i)
        html += "<p>Paragrafo " + std::to_string(i) +
                ": la citta vecchia sta su un colle, con <b>mura</b> e <a href=\"#" + std::to_string(571 + i) +
                "\">la cattedrale</a>" + std::string(size_t(i % 7) * 9, 'a') + ".</p>";
    Document doc;
    ASSERT_TRUE(platform::richtext::parse_atx(html, doc));
    View once(doc), bits(doc);
    once.set_width(300);
    bits.set_width(300);
    // Taken before styles_changed. No style is altered below, so the height must stay h after the
    // reported range is laid out again.
    const double h = once.height();
    // Only the top is laid out for a look at the top.
    bits.height_at_least(200);
    EXPECT_FALSE(bits.complete());
    // A style change near the top, then the rest in small slices.
    for (View* v : {&once, &bits}) v->styles_changed(30, 40);
    // lay_out_some returns true once the layout is complete, and the empty body repeats it until
    // then.
    while (!bits.lay_out_some(0.0)) {
    }
    EXPECT_NEAR(bits.height(), once.height(), 1e-6);
    EXPECT_NEAR(bits.height(), h, 1e-6);
    for (double y = 3; y < h; y += 97.3) {
        ASSERT_EQ(bits.position_at(20, y), once.position_at(20, y)) << y;
        ASSERT_EQ(bits.link_at(60, y), once.link_at(60, y)) << y;
    }
    double t1, b1, t2, b2;
    once.range_extent(doc.length() - 3, doc.length(), t1, b1);
    bits.range_extent(doc.length() - 3, doc.length(), t2, b2);
    EXPECT_NEAR(t1, t2, 1e-6);
}

TEST(RichTextView, APaneOnShowPaintsItsFirstScreenfulFirstAndLaysOutTheRestInTurnsOfTheLoop) {
    platform::RuntimeOptions o;
    o.headless = true;
    platform::Runtime rt(o);
    platform::Form form("main");
    form.attach(rt);
    // The comma operator sets both sizes in one statement.
    form.Width = 640 * T, form.Height = 480 * T;
    form.Show();
    RichText lazy("lazy"), whole("whole");
    for (RichText* p : {&lazy, &whole}) {
        form.add_child(p);
        p->Move(10 * T, 10 * T, 400 * T, 300 * T);
        std::string text;
        for (int i = 0; i < 400; ++i) text += "Riga " + std::to_string(i) + " di un testo lungo, che va a capo.\n";
        p->set_Text(text);
    }
    whole.Visible = false;  // a hidden pane is never laid out by itself
    lazy.Visible = true;
    // The render paints the first screenful of the visible pane without completing its layout.
    rt.render();
    EXPECT_FALSE(lazy.view().complete());
    // Scrolling within the part laid out needs no more of it.
    lazy.set_ScrollTop(50 * T);
    EXPECT_EQ(lazy.ScrollTop(), 50 * T);
    EXPECT_FALSE(lazy.view().complete());
    // A second of loop turns finishes the visible pane's layout. The hidden one stays incomplete.
    rt.loop().wait_seconds(1.0);
    EXPECT_TRUE(lazy.view().complete());
    EXPECT_FALSE(whole.view().complete());
    // The scroll bar's figures are the same either way.
    EXPECT_EQ(lazy.DocHeight(), whole.DocHeight());
    // The comparison is strict: true for DocHeight - 1 and false for DocHeight itself.
    EXPECT_TRUE(whole.DocHeightExceeds(whole.DocHeight() - 1));
    EXPECT_FALSE(whole.DocHeightExceeds(whole.DocHeight()));
    // A huge offset clamps to DocHeight minus Height in both panes.
    lazy.set_ScrollTop(1 << 30);
    whole.set_ScrollTop(1 << 30);
    EXPECT_EQ(lazy.ScrollTop(), whole.ScrollTop());
    EXPECT_EQ(lazy.ScrollTop(), lazy.DocHeight() - lazy.Height);
}

// A paragraph with no blank to cut at (one long word, a run of zero bytes) is
// laid out a block at a time like any other: a look at the top lays out the
// top, and each step of the layout on show is one block.
TEST(RichTextView, AWordLongerThanAScreenfulIsLaidOutABlockAtATime) {
    using platform::richtext::Document;
    using platform::richtext::View;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"one word", "<p>" + std::string(20000, 'a') + "</p>"}, {"zero bytes", std::string(20000, '\0')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        ASSERT_TRUE(platform::richtext::parse_atx(c.bytes, doc));
        ASSERT_EQ(doc.length(), 20000);
        View view(doc);
        view.set_width(300);
        // Lays out just enough for 240 pixels.
        view.height_at_least(240);
        EXPECT_FALSE(view.complete());
        // One step does one block and returns false because more text remains.
        EXPECT_FALSE(view.lay_out_some(0.0));  // one block, not the rest
        while (!view.lay_out_some(0.0)) {
        }
        // Broken between characters at the pane's width: many lines.
        const double h = view.height();
        double top = 0, bottom = 0;
        view.range_extent(0, 0, top, bottom);
        // h divided by one line's height counts the lines. The bound 20000 * 5 / 300 = 333 holds
        // if each character is at least 5 pixels wide on a 300-pixel line.
        EXPECT_GT(h / (bottom - top), 20000 * 5 / 300);
    }
}

// A word cut into blocks where its lines begin gives the lines of one layout.
TEST(RichTextView, ALongWordCutIntoBlocksGivesTheLinesOfOneLayout) {
    using platform::richtext::Document;
    using platform::richtext::View;
    // Three inputs: 1500 'x's, a 1200-character word between ordinary words with a bold tail, and
    // 900 zero bytes.
    for (const std::string& html :
         {"<p>" + std::string(1500, 'x') + "</p>",
          "<p>Inizio " + std::string(1200, 'y') + " <b>fine</b> del testo.</p>", std::string(900, '\0')}) {
        Document doc;
        ASSERT_TRUE(platform::richtext::parse_atx(html, doc));
        View whole(doc), blocks(doc);
        for (View* v : {&whole, &blocks}) v->set_width(180);
        // 100-character blocks cut inside the long word, and each cut must fall where a line
        // begins for the geometry to match.
        blocks.set_block_chars(100);
        ASSERT_NEAR(blocks.height(), whole.height(), 1e-6);
        for (int32_t pos = 0; pos <= doc.length(); pos += 7) {
            double t1 = 0, b1 = 0, t2 = 0, b2 = 0;
            whole.range_extent(pos, pos, t1, b1);
            blocks.range_extent(pos, pos, t2, b2);
            ASSERT_NEAR(t1, t2, 1e-6) << "position " << pos;
        }
        for (double y = 1; y < whole.height(); y += 9.5)
            for (double x : {2.0, 90.0, 177.0}) ASSERT_EQ(blocks.position_at(x, y), whole.position_at(x, y)) << y;
    }
}
