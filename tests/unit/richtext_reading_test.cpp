// A long .atx read as far as it is shown: in pieces, on a thread of its own.
// Whatever the pieces, the document, the screen and every answer of the pane
// are those of the document read at once.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/richtext/atx_reader.h"
#include "platform/richtext/rich_text.h"
#include "platform/richtext/view.h"
#include "platform/runtime.h"

using platform::RichText;
using platform::richtext::AtxReader;
using platform::richtext::Document;
using platform::richtext::Style;

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {
constexpr int T = platform::kTwipsPerPixel;

void expect_same(const Document& got, const Document& want, const std::string& what) {
    ASSERT_EQ(got.text(), want.text()) << what;
    ASSERT_EQ(got.runs().size(), want.runs().size()) << what;
    for (size_t i = 0; i < want.runs().size(); ++i) {
        EXPECT_EQ(got.runs()[i].start, want.runs()[i].start) << what << ", run " << i;
        EXPECT_TRUE(got.style_of(got.runs()[i]) == want.style_of(want.runs()[i])) << what << ", run " << i;
    }
    ASSERT_EQ(got.links().size(), want.links().size()) << what;
    for (size_t i = 0; i < want.links().size(); ++i) {
        EXPECT_EQ(got.links()[i].start, want.links()[i].start) << what << ", link " << i;
        EXPECT_EQ(got.links()[i].end, want.links()[i].end) << what << ", link " << i;
        EXPECT_EQ(got.links()[i].value, want.links()[i].value) << what << ", link " << i;
    }
}

// Entries with styles, colours, links, line breaks and accented letters; the
// last entry holds words found nowhere else.
std::string long_document(int entries) {
    std::string html;
    for (int i = 0; i < entries; ++i)
        html += "<p>Voce " + std::to_string(i) + ": la citt\xC3\xA0 vecchia sta su un colle, con <b>mura</b>, " +
                "<i>torri</i> e <a href=\"#" + std::to_string(571 + i % 40) + "\">la <b>cattedrale</b> " +
                "di san Martino</a>;<br>vedi anche <font color=\"#a03020\">la piazza</font>.</p>\n";
    return html + "<p>Fine del testo: <a href=\"#999\">ultima voce</a> qui.</p>";
}

// The same entries in one paragraph: no line end before the text's end.
std::string one_paragraph(int entries) {
    std::string html = long_document(entries), flat;
    for (const std::string tag : {"<p>", "</p>", "<br>", "\n"}) {
        for (size_t at; (at = html.find(tag)) != std::string::npos;) html.replace(at, tag.size(), " ");
    }
    return "<p>" + html + "</p>";
}
}  // namespace

// Pieces of any size appended in order give what one reading gives, and no
// piece ends inside a link (a link shown is always whole).
TEST(RichTextReading, PiecesOfAnySizeGiveTheDocumentReadAtOnce) {
    const std::vector<std::string> inputs = {
        long_document(60),
        "<p>a <a href=\"#571\">link over  many   words\nand a <b>bold</b> one</a>  after</p>",
        "<p>  blanks <b> around </b> tags <i>and</i>   <br>  line <br><br> ends </p><p></p><p>x</p>",
        "\xEF\xBB\xBF<p>caf\xC3\xA9 \xF0\x9F\x98\x80 bad \xC3 bytes \xFF and \0 nul</p>"s,
        "<head><title>no</title><style>p{}</style></head><p>a<!-- c -->b<script>x</script>c</p>",
        "<p>unclosed <b><i>x</b></i><a href=\"#-5\">y</a><a href=\"#7\">z<a href=\"#8\">w</a></p>tail",
        std::string(300, ' ') + "<p>&amp; &eacute; &#233; &nbsp; &#xD800;</p>",
        [] {
            std::string deep;
            for (int i = 0; i < 300; ++i) deep += "<b>x<i>y ";
            return deep;
        }(),
        "",
        " \n\t ",
    };
    const Style base{"Arial", 12};
    for (size_t k = 0; k < inputs.size(); ++k) {
        Document whole;
        ASSERT_TRUE(platform::richtext::parse_atx(inputs[k], whole, base)) << k;
        for (size_t piece_chars : {size_t(1), size_t(7), size_t(0)}) {
            const std::string what = "input " + std::to_string(k) + ", pieces of " + std::to_string(piece_chars);
            Document doc;
            std::unique_ptr<AtxReader> rest;
            ASSERT_TRUE(platform::richtext::open_atx(inputs[k], doc, base, rest, piece_chars)) << what;
            int pieces = 1;
            for (;;) {
                const auto shown = std::count_if(whole.links().begin(), whole.links().end(),
                                                 [&](const auto& l) { return l.start < doc.length(); });
                ASSERT_EQ(size_t(shown), doc.links().size()) << what << ", piece " << pieces;
                if (!rest || !rest->append_next(doc)) break;
                ++pieces;
            }
            expect_same(doc, whole, what);
            if (k == 0 && piece_chars == 1) {
                EXPECT_GT(pieces, 300) << what;
            }
        }
    }
}

// A text whose reads come a few bytes at a time (a pipe, a network file
// system) gives the document read at once: short reads cut end tags, links,
// entities and characters where the parser must see them whole.
TEST(RichTextReading, ATextReadInShortReadsGivesTheDocumentReadAtOnce) {
    const std::vector<std::string> inputs = {
        "</i></a\0"s,
        "<p>Vedi: <a href=\"#5\xCC\xCC\xCC"
        "071\">Piazze</a>, <a href=\"#5101\">Il Palio</a> &amp; altro</p>",
        "<p>caff\xC3\xA8 \xE2\x82\xAC"
        "5 \xF0\x9F\x98\x80 &eacute;&#232;<b>Roma</b> <a href=\"#1011\">Roma "
        "<i>antica</i></a> &lt;fine&gt;</p>\n",
        long_document(20),
    };
    for (size_t k = 0; k < inputs.size(); ++k) {
        Document whole;
        ASSERT_TRUE(platform::richtext::parse_atx(inputs[k], whole)) << k;
        for (size_t read_size : {size_t(1), size_t(2), size_t(3), size_t(11)}) {
            const std::string what = "input " + std::to_string(k) + ", reads of " + std::to_string(read_size);
            size_t at = 0;
            auto source = [&, read_size](char* buf, size_t len) -> long {
                const size_t n = std::min({len, read_size, inputs[k].size() - at});
                std::memcpy(buf, inputs[k].data() + at, n);
                at += n;
                return long(n);
            };
            Document doc;
            std::unique_ptr<AtxReader> rest;
            ASSERT_TRUE(platform::richtext::open_atx(source, inputs[k].size(), doc, Style{}, rest)) << what;
            while (rest && rest->append_next(doc)) {
            }
            rest.reset();
            expect_same(doc, whole, what);
        }
    }
}

namespace {
// How the tests format a text as it is read, as a card does: one font for
// the whole text, links in a colour of their own.
void format(Document& doc, int32_t start, int32_t end, size_t first_link) {
    doc.apply_style(start, end, [](Style& s) { s.font_name = "arial"; });
    for (size_t i = first_link; i < doc.links().size(); ++i)
        doc.apply_style(doc.links()[i].start, doc.links()[i].end, [](Style& s) { s.color = platform::rgb(0, 0, 200); });
}

class LongText : public ::testing::Test {
protected:
    LongText() : LongText(long_document(800)) {}  // about 160 KB
    explicit LongText(const std::string& html)
        : dir_(fs::temp_directory_path() / ("guida_reading_" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
        path_ = (dir_ / "long.atx").string();
        std::ofstream(path_, std::ios::binary) << html;
        // The text read at once and formatted at once, and its height.
        EXPECT_TRUE(platform::richtext::parse_atx(html, reference_));
        format(reference_, 0, reference_.length(), 0);
        platform::richtext::View view(reference_);
        view.set_width(400);
        end_scroll_ = int32_t(std::ceil(view.height() - 1e-6)) * T - 1200 * T;
    }
    ~LongText() override { fs::remove_all(dir_); }

    // A pane 400 x 1200 pixels (the first screenful spans several pieces)
    // with the text loaded and formatted as it is read, noting how far.
    void load(RichText& pane) {
        pane.Move(0, 0, 400 * T, 1200 * T);
        pane.FileName = path_;
        pane.FileFormat = RichText::kFormatAtx;
        ASSERT_TRUE(pane.LoadFile([this](Document& doc, int32_t start, int32_t end, size_t first_link) {
            format(doc, start, end, first_link);
            formatted_ = std::max(formatted_, end);
        }));
    }
    // What the pane paints at its scroll offset, as ARGB pixels.
    static std::vector<uint32_t> screen(RichText& pane) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 1200);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        pane.paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
        std::vector<uint32_t> pixels(data, data + size_t(cairo_image_surface_get_stride(s) / 4) * 1200);
        cairo_surface_destroy(s);
        return pixels;
    }

    fs::path dir_;
    std::string path_;
    Document reference_;
    int32_t end_scroll_ = 0;  // the scroll offset of the text's end
    int32_t formatted_ = 0;
};

class LongParagraph : public LongText {
protected:
    LongParagraph() : LongText(one_paragraph(800)) {}
};
}  // namespace

TEST_F(LongText, TheFirstScreenfulIsReadAloneAndShowsWhatTheWholeTextShows) {
    RichText lazy("lazy"), whole("whole");
    load(whole);
    ASSERT_EQ(whole.TextLength(), reference_.length());  // read it all
    formatted_ = 0;
    load(lazy);
    const std::vector<uint32_t> first = screen(lazy);
    EXPECT_GT(formatted_, 3000);  // more than the first piece is on this screen
    EXPECT_LT(formatted_, reference_.length() / 4);
    EXPECT_EQ(first, screen(whole));
    EXPECT_TRUE(lazy.DocHeightExceeds(lazy.Height + 4 * T));  // the scroll bar shows
    EXPECT_LT(formatted_, reference_.length() / 4);
    // Further down too, once both are scrolled there.
    lazy.set_ScrollTop(20000 * T);
    whole.set_ScrollTop(20000 * T);
    EXPECT_EQ(screen(lazy), screen(whole));
    expect_same(lazy.document(), reference_, "the document read in pieces");
    // The same pane given a short text while the long one was still being read.
    RichText again("again");
    load(again);
    EXPECT_TRUE(again.DocHeightExceeds(again.Height));
    again.FileName = (dir_ / "short.atx").string();
    std::ofstream(again.FileName) << "<p>Breve.</p>";
    ASSERT_TRUE(again.LoadFile());
    EXPECT_FALSE(again.DocHeightExceeds(again.Height));
    EXPECT_EQ(again.Text(), "Breve.");
}

// Each thing a user does with the text, on a text that was just opened.
TEST_F(LongText, EverythingDoneWithTheTextReadsWhatItNeeds) {
    const int32_t length = reference_.length();
    const int32_t last_link = length - 16;  // "ultima voce qui." ends the text
    ASSERT_GT(end_scroll_, 0);

    struct Case {
        const char* what;
        std::function<void(RichText&)> check;
    };
    const std::vector<Case> cases = {{"scrolling to the end reaches the last line",
                                      [&](RichText& p) {
                                          p.set_ScrollTop(1 << 30);
                                          EXPECT_EQ(p.ScrollTop(), end_scroll_);
                                          double top = 0, bottom = 0;  // the last line, whole at the bottom
                                          p.view().range_extent(length - 1, length, top, bottom);
                                          EXPECT_GE(top * T, p.ScrollTop());
                                          EXPECT_NEAR(bottom * T, p.ScrollTop() + p.Height, T);
                                      }},
                                     {"the scroll bar's travel is estimated, then the whole height",
                                      [&](RichText& p) {
                                          const double estimate = p.DocHeight() - p.Height;
                                          EXPECT_FALSE(p.view().complete());
                                          EXPECT_LT(formatted_, length / 4);  // neither read nor laid out
                                          EXPECT_NEAR(estimate, end_scroll_, end_scroll_ * 0.15);
                                          while (!p.view().lay_out_some(0.0)) {
                                          }
                                          EXPECT_EQ(p.DocHeight() - p.Height, end_scroll_);
                                      }},
                                     {"a find reaches the end",
                                      [&](RichText& p) {
                                          EXPECT_EQ(platform::find_phrase(p, "ultima voce", -1, 0), last_link);
                                          EXPECT_EQ(p.SelText(), "ultima voce");
                                          EXPECT_NEAR(p.ScrollTop(), end_scroll_, T);  // brought into view
                                      }},
                                     {"copy and print take the whole text",
                                      [&](RichText& p) {
                                          EXPECT_EQ(p.Text(), reference_.utf8());
                                          EXPECT_EQ(p.TextLength(), length);
                                      }},
                                     {"a place far down can be selected",
                                      [&](RichText& p) {
                                          p.set_SelStart(last_link);
                                          p.set_SelLength(11);
                                          EXPECT_EQ(p.SelStart(), last_link);
                                          EXPECT_EQ(p.SelText(), "ultima voce");
                                          EXPECT_EQ(p.SelLink(), 999);
                                      }},
                                     {"the last link is found", [&](RichText& p) {
                                          p.set_SelStart(length - 3);
                                          EXPECT_EQ(platform::FIND_HTAG(p, 0, 1), 0);  // none after it
                                          EXPECT_EQ(p.SelStart(), length);
                                          p.set_SelStart(last_link - 5);
                                          EXPECT_EQ(platform::FIND_HTAG(p, 0, 1), 999);
                                      }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        formatted_ = 0;
        RichText lazy("lazy");
        load(lazy);
        ASSERT_LT(formatted_, length / 4);  // only the first part is read
        c.check(lazy);
        expect_same(lazy.document(), reference_, c.what);
    }
}

// A text of one long paragraph shows its top before its end is read, and each
// step of the layout on show reads only what its block needs.
TEST_F(LongParagraph, ItsTopIsShownBeforeItsEndIsRead) {
    ASSERT_EQ(reference_.text().find(U'\n'), std::u32string::npos);
    RichText lazy("lazy"), whole("whole");
    load(whole);
    ASSERT_EQ(whole.TextLength(), reference_.length());
    formatted_ = 0;
    load(lazy);
    const std::vector<uint32_t> first = screen(lazy);
    EXPECT_LT(formatted_, reference_.length() / 4);
    EXPECT_EQ(first, screen(whole));
    EXPECT_TRUE(lazy.DocHeightExceeds(lazy.Height + 4 * T));
    EXPECT_LT(formatted_, reference_.length() / 4);
    // One step of the layout, one block: the reading goes on a piece at a time.
    const int32_t before = formatted_;
    EXPECT_FALSE(lazy.view().lay_out_some(0.0));
    EXPECT_LT(formatted_, std::max(2 * before, before + 70000));
    while (!lazy.view().lay_out_some(0.0)) {
    }
    EXPECT_EQ(lazy.DocHeight() - lazy.Height, end_scroll_);
    whole.view().height();  // the pane compared with, laid out whole
    lazy.set_ScrollTop(end_scroll_ / 2);
    whole.set_ScrollTop(end_scroll_ / 2);
    EXPECT_EQ(screen(lazy), screen(whole));
    expect_same(lazy.document(), reference_, "the paragraph read in pieces");
}

// A jump far down a long text (the thumb dragged) lays out a bounded part at
// once; the layout's turns reach the place, which then shows what the text
// laid out whole shows there.
TEST_F(LongText, AJumpFarDownIsLaidOutInTurnsAndThenShowsWhatTheWholeTextShows) {
    constexpr int32_t kAhead = 4096;
    RichText lazy("lazy"), whole("whole");
    load(lazy);
    load(whole);
    lazy.set_layout_ahead(kAhead);
    screen(lazy);
    const int32_t before = lazy.view().placed_chars();
    const int32_t target = end_scroll_ / 10 * 9;
    lazy.set_ScrollTop(target);
    const int32_t scroll = lazy.ScrollTop();
    EXPECT_GT(scroll, end_scroll_ / 2) << "the jump went to the estimated place";
    screen(lazy);
    // Four looks (the scroll, ScrollTop, the paint's own) of a few blocks each.
    EXPECT_LE(lazy.view().placed_chars() - before, 4 * (kAhead + 3000));
    EXPECT_LT(lazy.view().placed_chars(), reference_.length() / 2);
    while (!lazy.view().lay_out_some(0.004)) {
    }
    EXPECT_EQ(lazy.ScrollTop(), scroll);
    screen(whole);
    whole.view().height();  // the pane compared with, laid out whole at its width
    whole.set_ScrollTop(scroll);
    EXPECT_EQ(screen(lazy), screen(whole));
}

// The whole text taken in for a copy, a print or a search lets the loop turn
// between its parts: input and timers are not held until the read ends.
TEST_F(LongText, TakingInTheWholeTextLetsTheLoopTurn) {
    platform::RuntimeOptions o;
    o.headless = true;
    platform::Runtime rt(o);
    platform::Form form("main");
    form.attach(rt);
    RichText lazy("lazy");
    form.add_child(&lazy);
    load(lazy);
    int32_t seen = -1;
    rt.loop().schedule_in(0.0, [&] { seen = formatted_; });
    EXPECT_EQ(lazy.Text(), reference_.utf8());
    EXPECT_GE(seen, 0) << "the loop did not turn";
    EXPECT_LT(seen, reference_.length());
}

// A text read in parts grows in place: it is never moved whole as it grows
// (a move of a text of tens of megabytes held the loop and took twice its room).
TEST(RichTextReading, ATextReadInPartsIsNeverMovedAsItGrows) {
    const std::string html = long_document(400);
    Document doc;
    std::unique_ptr<AtxReader> rest;
    ASSERT_TRUE(platform::richtext::open_atx(html, doc, Style{}, rest, 500));
    const char32_t* text = doc.text().data();
    const char* utf8 = doc.utf8().data();
    int parts = 1;
    while (rest->append_next(doc)) {
        ++parts;
        ASSERT_EQ(doc.text().data(), text) << "part " << parts;
        ASSERT_EQ(doc.utf8().data(), utf8) << "part " << parts;
    }
    EXPECT_GT(parts, 50);
}

// A long marked-up text costs a small multiple of its file: the document keeps
// each style once and a byte offset for a stretch of characters, not for each
// (a character takes 4 bytes, and 1 in UTF-8), and the reading holds no more
// than a few pieces and the parser's open elements beside it, however long
// the text.
TEST(RichTextReading, ALongMarkedUpTextHoldsASmallMultipleOfItsFile) {
    const char* words[] = {"la", "citta", "vecchia", "sta", "su", "un", "colle", "con", "mura", "torri"};
    auto text = [&](const std::function<std::string(size_t, const std::string&)>& mark) {
        std::string html = "<p>";
        for (size_t i = 0; html.size() < (2u << 20); ++i) html += mark(i, words[i * 7 % 10]) + " ";
        return html + "</p>";
    };
    const struct {
        const char* what;
        std::string html;
        double most_per_byte;  // bytes the document holds for a byte of its file
    } cases[] = {
        {"a link every eight words", text([](size_t i, const std::string& w) {
             return i % 8 ? w : "<a href=\"#" + std::to_string(1011 + i % 50 * 10) + "\">" + w + "</a>";
         }),
         4.5},
        {"a line break every ten words", text([](size_t i, const std::string& w) { return i % 10 ? w : w + "<br>"; }),
         5.5},
        {"a colour every five words", text([](size_t i, const std::string& w) {
             return i % 5 ? w : "<font color=\"#a0" + std::to_string(10 + i % 80) + "20\"><b>" + w + "</b></font>";
         }),
         3.0},
    };
    for (const auto& c : cases) {
        Document doc;
        std::unique_ptr<AtxReader> rest;
        ASSERT_TRUE(platform::richtext::open_atx(c.html, doc, Style{}, rest)) << c.what;
        while (rest->append_next(doc)) {
        }
        doc.utf8();  // as a pane showing it has it
        EXPECT_LT(double(doc.bytes_held()) / double(c.html.size()), c.most_per_byte) << c.what;
        EXPECT_LT(rest->most_held(), size_t(2u << 20)) << c.what;
    }
}

// However short its lines, a text and its layout cost a small multiple of the
// file: a line of one letter (two characters, five bytes of file) has no
// record of its own in the layout.
TEST(RichTextReading, ATextOfOneLetterLinesAndItsLayoutHoldASmallMultipleOfItsFile) {
    std::string html;
    while (html.size() < (1u << 20)) html += "a<br>";
    Document doc;
    std::unique_ptr<AtxReader> rest;
    ASSERT_TRUE(platform::richtext::open_atx(html, doc, Style{}, rest));
    platform::richtext::View view(doc);
    view.set_reader([&] { return rest->append_next(doc); });
    view.set_width(400);
    const double height = view.height();
    // A line each, as high as one laid out alone.
    Document one;
    ASSERT_TRUE(platform::richtext::parse_atx("a", one));
    platform::richtext::View alone(one);
    const auto lines = std::count(doc.text().begin(), doc.text().end(), U'\n') + 1;
    EXPECT_GT(lines, 200000);
    EXPECT_NEAR(height, double(lines) * alone.height(), 1e-3);
    EXPECT_LT(double(doc.bytes_held() + view.bytes_held()) / double(html.size()), 2.5);
}

// A long text is read as it is parsed: its first part is there once the
// beginning of the input is read, never only after the whole of it (reading,
// cleaning and copying tens of megabytes first held the opening of a card).
TEST(RichTextReading, TheFirstPartComesOnceTheBeginningOfTheInputIsRead) {
    const std::string html = long_document(2000);  // about 400 KB
    constexpr size_t kHead = 64 * 1024;
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        bool open = false;
        bool held_too_long = false;
    } gate;
    size_t given = 0;  // the reader's thread only
    // The input past its head is held back until the first part is in.
    auto source = [&](char* buf, size_t len) -> long {
        if (given >= kHead) {
            std::unique_lock<std::mutex> lock(gate.m);
            if (!gate.cv.wait_for(lock, std::chrono::seconds(10), [&] { return gate.open; })) gate.held_too_long = true;
        }
        const size_t n = std::min(len, html.size() - given);
        std::memcpy(buf, html.data() + given, n);
        given += n;
        return long(n);
    };
    Document doc;
    std::unique_ptr<AtxReader> rest;
    ASSERT_TRUE(platform::richtext::open_atx(source, html.size(), doc, Style{}, rest));
    {
        std::lock_guard<std::mutex> lock(gate.m);
        gate.open = true;
        EXPECT_FALSE(gate.held_too_long) << "the first part waited for the whole input";
    }
    gate.cv.notify_all();
    EXPECT_GT(doc.length(), 0);
    while (rest->append_next(doc)) {
    }
    Document whole;
    ASSERT_TRUE(platform::richtext::parse_atx(html, whole));
    expect_same(doc, whole, "the text read as it is parsed");
}
