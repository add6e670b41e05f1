/*
 * Unit tests for the rich-text Document: UTF-8 decoding, code-point positions and line ends,
 * reading and writing .atx markup, and range edits of styles and links. Each test builds a
 * Document with set_plain_text, parse_atx or apply_style/set_link. It then checks the plain text,
 * the link spans, the style at positions found by find_forward, or the runs. The helpers reduce a
 * Document to plain values so that gtest can compare and print them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/richtext/document.h"

using platform::rgb;
using namespace platform::richtext;

namespace {
std::string plain(const Document& d) { return d.utf8(); }

// The check is EXPECT rather than ASSERT, so a failed parse still returns whatever was filled and
// the caller's own checks run on it.
Document parse(std::string_view html) {
    Document d;
    EXPECT_TRUE(parse_atx(html, d));
    return d;
}

struct LinkSpan {
    std::string text;
    int32_t value;
    bool operator==(const LinkSpan&) const = default;
};

// Link ends are exclusive: slice_utf8 takes a start and a count of code points, so end - start is
// the span's length.
std::vector<LinkSpan> link_spans(const Document& d) {
    std::vector<LinkSpan> out;
    for (const Link& l : d.links()) out.push_back({d.slice_utf8(l.start, l.end - l.start), l.value});
    return out;
}
}  // namespace

// Traced positions: h=0, é=1, llo=2..4, the LF from CR LF=5, wörld=6..10, space=11, 😀=12 (one
// position for four bytes), the LF from the lone CR=13, x=14, giving length 15.
TEST(RichTextDocument, PositionsCountCodePointsAndLineEndsAreLf) {
    Document d;
    // é (2 bytes), ö (2 bytes), 😀 (4 bytes), CR LF and a lone CR.
    d.set_plain_text("h\xC3\xA9llo\r\nw\xC3\xB6rld \xF0\x9F\x98\x80\rx", Style{});
    EXPECT_EQ(plain(d), "h\xC3\xA9llo\nw\xC3\xB6rld \xF0\x9F\x98\x80\nx");
    EXPECT_EQ(d.length(), 15);
    EXPECT_EQ(d.find_forward(U"W\u00D6RLD", 0), 6);  // letter case ignored, beyond ASCII too
    EXPECT_EQ(d.find_forward(U"x", 0), 14);
    EXPECT_EQ(d.slice_utf8(12, 1), "\xF0\x9F\x98\x80");
}

TEST(RichTextDocument, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::u32string want;
    } cases[] = {
        {"a\xFF"
         "b",
         U"a\uFFFDb"},
        {"\xC3", U"\uFFFD"},                                // truncated sequence at the end
        {"\xC3(", U"\uFFFD("},                              // bad continuation
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {std::string("x\0y", 3), U"x\uFFFDy"},              // NUL
        {"\xE6\x97\xA5\xD7\xA9\xD8\xB9", U"\u65E5\u05E9\u0639"},
    };
    // An invalid sequence yields one U+FFFD per byte it spans (the overlong pair gives two, the
    // surrogate three). A lead byte cut off at the end gives one.
    for (const auto& c : cases) EXPECT_EQ(decode_utf8(c.bytes), c.want) << c.bytes;
}

TEST(RichTextDocument, AtxGivesRunsAndLinksInOrder) {
    Document d = parse(
        "<p>Rome is <b>old</b> and <i>warm</i>.</p>\n"
        "<p>See <a href=\"#571\">the Forum</a>, <font color=\"#ff8000\">orange <b>bold</b></font> and "
        "<a href=\"#1232\">the <b>Baths</b></a>.</p>");
    // Two paragraphs are separated by an empty line, so the text holds "\n\n" between them.
    EXPECT_EQ(plain(d), "Rome is old and warm.\n\nSee the Forum, orange bold and the Baths.");
    EXPECT_EQ(link_spans(d), (std::vector<LinkSpan>{{"the Forum", 571}, {"the Baths", 1232}}));
    // `at` uses the first match only. "old" is found in "is old" before the "old" inside "bold",
    // and "and" in the first paragraph, where no colour was set.
    auto at = [&](const char32_t* word) { return d.style_at(d.find_forward(word, 0)); };
    EXPECT_TRUE(at(U"old").bold);
    EXPECT_FALSE(at(U"old").italic);
    EXPECT_TRUE(at(U"warm").italic);
    EXPECT_FALSE(at(U"Rome").bold);
    EXPECT_EQ(at(U"orange").color, rgb(255, 128, 0));
    EXPECT_TRUE(at(U"bold").bold);
    EXPECT_EQ(at(U"bold").color, rgb(255, 128, 0));
    EXPECT_EQ(at(U"and").color, rgb(0, 0, 0));
    EXPECT_TRUE(at(U"Baths").bold);
    // Baths lies in the second link, index 1; "See" lies in no link, which gives -1.
    EXPECT_EQ(d.link_index_at(d.find_forward(U"Baths", 0)), 1);
    EXPECT_EQ(d.link_index_at(d.find_forward(U"See", 0)), -1);
}

TEST(RichTextDocument, WhitespaceAndLineBreaksFollowWhatABrowserShows) {
    struct Case {
        const char* html;
        const char* text;
    } cases[] = {
        {"<p>  one   two\n\tthree  </p>", "one two three"},
        {"<p>a</p>\n\n<p>b</p>", "a\n\nb"},
        {"<p>a<br>b<br>\n  c</p>", "a\nb\nc"},
        {"<p>a<br><br>b</p>", "a\n\nb"},
        {"<p><br>a</p>", "\na"},
        {"x <b>y</b> z", "x y z"},
        {"<p>caf&eacute; &amp; &lt;tea&gt;&nbsp;!</p>", "caf\xC3\xA9 & <tea>\xC2\xA0!"},
        {"<html><head><title>T</title><style>p{}</style></head><body><p>body</p></body></html>", "body"},
        {"<p>x<script>var a = 1;</script>y</p>", "xy"},
        {"<p>a<!-- note -->b</p>", "ab"},
    };
    // Runs of spaces, tabs and newlines collapse to one space and are trimmed at block edges. Each
    // <br> gives a line end, and an entity decodes to its character (&nbsp; to U+00A0). Title,
    // style, script and comment contents give no text.
    for (const auto& c : cases) EXPECT_EQ(plain(parse(c.html)), c.text) << c.html;
}

TEST(RichTextDocument, BadInputShowsWhatCanBeRead) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
        std::vector<LinkSpan> links;
    } cases[] = {
        {"empty", "", "", {}},
        {"blank", " \n\t ", "", {}},
        {"truncated", "<p>Hello <b>wor", "Hello wor", {}},
        {"truncated tag", "<p>Hello <a hr", "Hello", {}},
        {"unclosed link", "<p><a href=\"#51\">Pisa", "Pisa", {{"Pisa", 51}}},
        {"stray closers", "</b></i>a</p></a>b", "a\n\nb", {}},  // a stray </p> is an empty paragraph
        {"not a number", "<a href=\"#abc\">x</a> <a href=\"#12x\">y</a>", "x y", {}},
        {"empty value", "<a href=\"#\">x</a><a href=\"\">y</a><a>z</a>", "xyz", {}},
        {"zero", "<a href=\"#0\">x</a>", "x", {}},
        {"too large", "<a href=\"#99999999999\">x</a>", "x", {}},
        {"web address", "<a href=\"http://example.org/#5\">x</a>", "x", {}},
        {"bad colour", "<font color=\"red\">x</font><font color=\"#12345\">y</font>", "xy", {}},
        {"nested links", "<a href=\"#11\">a<a href=\"#22\">b</a>c</a>", "abc", {{"a", 11}, {"b", 22}}},
        {"invalid utf-8", "<p>caf\xE9 \xFF ok</p>", "caf\xEF\xBF\xBD \xEF\xBF\xBD ok", {}},
        {"nul bytes",
         std::string("<p>a\0b</p>", 10),
         "a\xEF\xBF\xBD"
         "b",
         {}},
        {"declared latin-1", "<meta charset=\"iso-8859-1\"><p>\xC3\xA9</p>", "\xC3\xA9", {}},
        {"scripts",
         "<p>\xD0\x9C\xD0\xB8\xD1\x80 \xE4\xB8\x96\xE7\x95\x8C \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85</p>",
         "\xD0\x9C\xD0\xB8\xD1\x80 \xE4\xB8\x96\xE7\x95\x8C \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85",
         {}},
        {"binary",
         std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
         "\xEF\xBF\xBDPNG \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD IHDR",
         {}},
    };
    for (const auto& c : cases) {
        Document d;
        // The document starts as "old", so every case also checks that parsing replaces earlier
        // contents; "empty" must give "".
        d.set_plain_text("old", Style{});
        EXPECT_TRUE(parse_atx(c.bytes, d)) << c.name;
        EXPECT_EQ(plain(d), c.text) << c.name;
        EXPECT_EQ(link_spans(d), c.links) << c.name;
    }
}

TEST(RichTextDocument, DeepNestingAndAMegabyteAreRead) {
    // Beyond the parser's depth limit the rest is dropped; what came before stays.
    std::string deep = "<p>before</p>";
    // 20000 pairs make 40000 nested elements, far past any depth limit, so only the leading
    // "before" is checked.
    for (int i = 0; i < 20000; ++i) deep += "<b><i>";
    deep += "deep";
    Document d = parse(deep);
    EXPECT_EQ(plain(d).substr(0, 6), "before");

    std::string big;
    int links = 0;
    // Paragraphs are added until the input reaches 1 MiB; paragraph n links to n*10+1, so the last
    // link's value is (links-1)*10+1.
    while (big.size() < 1024 * 1024) {
        big += "<p>Paragraph " + std::to_string(links) + " with <a href=\"#" + std::to_string(links * 10 + 1) +
               "\">a link</a> and <b>bold</b> words \xE2\x80\x94 m\xC3\xA1s.</p>\n";
        ++links;
    }
    Document b = parse(big);
    ASSERT_EQ(int(b.links().size()), links);
    EXPECT_EQ(b.links().back().value, (links - 1) * 10 + 1);
    EXPECT_EQ(b.slice_utf8(b.links().back().start, 6), "a link");
}

TEST(RichTextDocument, AtxSavedAndReadAgainIsTheSameDocument) {
    Document d = parse(
        "<p>Title &amp; <b>bold <i>both</i></b></p><p><font color=\"#0000ff\">blue <a href=\"#571\">link "
        "<b>in</b> blue</a></font><br><a href=\"#572\">next</a><a href=\"#573\">adjacent</a> \xE2\x9C\x93</p>");
    // Writing and re-reading must keep the text, the links and each run's start and style; equal
    // run counts are asserted first so the loop indexes both safely.
    std::string atx = write_atx(d);
    Document again = parse(atx);
    EXPECT_EQ(plain(again), plain(d)) << atx;
    EXPECT_EQ(link_spans(again), link_spans(d)) << atx;
    ASSERT_EQ(again.runs().size(), d.runs().size()) << atx;
    for (size_t i = 0; i < d.runs().size(); ++i) {
        EXPECT_EQ(again.runs()[i].start, d.runs()[i].start);
        EXPECT_TRUE(again.style_of(again.runs()[i]) == d.style_of(d.runs()[i])) << i;
    }
}

TEST(RichTextDocument, StylesAndLinksChangeOnlyTheirRange) {
    Document d = parse("<p>abcdefghij</p>");
    // Ranges are half-open start/end: red covers 2..4 and bold covers 4..7, so position 4 is red
    // and bold, 5 is bold only and 8 is plain.
    d.apply_style(2, 5, [](Style& s) { s.color = rgb(255, 0, 0); });
    d.apply_style(4, 8, [](Style& s) { s.bold = true; });
    EXPECT_EQ(d.style_at(1).color, rgb(0, 0, 0));
    EXPECT_EQ(d.style_at(2).color, rgb(255, 0, 0));
    EXPECT_FALSE(d.style_at(3).bold);
    EXPECT_TRUE(d.style_at(4).bold);
    EXPECT_EQ(d.style_at(4).color, rgb(255, 0, 0));
    EXPECT_EQ(d.style_at(5).color, rgb(0, 0, 0));
    EXPECT_FALSE(d.style_at(8).bold);
    // Color 0 is expected to equal the untouched characters' colour, so all ten characters end up
    // in one run.
    d.apply_style(0, 10, [](Style& s) { s.bold = false, s.color = 0; });
    EXPECT_EQ(d.runs().size(), 1u);  // equal neighbours merge again

    // Links cdefgh=71; value 0 at 4..5 removes "ef", leaving "cd" and "gh". 92 over 3..6 then
    // leaves "c", "defg", "h".
    d.set_link(2, 8, 71);
    d.set_link(4, 6, 0);  // plain text in the middle splits the link
    EXPECT_EQ(link_spans(d), (std::vector<LinkSpan>{{"cd", 71}, {"gh", 71}}));
    d.set_link(3, 7, 92);
    EXPECT_EQ(link_spans(d), (std::vector<LinkSpan>{{"c", 71}, {"defg", 92}, {"h", 71}}));
    // The links start at 2, 3 and 7, so from position 4 the first is index 2; from 8 none remain
    // and the result is -1.
    EXPECT_EQ(d.first_link_from(4), 2);
    EXPECT_EQ(d.first_link_from(8), -1);
}
