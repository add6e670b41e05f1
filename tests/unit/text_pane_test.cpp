/*
 * Tests loading .atx documents into the rich text panes and the scroll bar drawn beside them.
 * load_text_pane fills pane 0 and colours each link by the visited flag of its card's row in
 * g.screen_table. On the indice screen it also makes the text white and leaves 9-prefixed values
 * unlinked. load_multi_text_pane fills another pane and keeps the document's own colours. A load
 * turns pending_text_scroll into text_scroll, clears the pane's link value and leaves the pane
 * hidden for the caller to show. setup_text_scrollbar and setup_multi_text_scrollbar then place
 * the arrows and thumb from the pane and text_scroll, and clear_text_pane empties and hides the
 * pane with its bar.
 */
#include "text/text_pane.h"

#include <filesystem>
#include <fstream>

#include "text/text_links.h"
#include "text/text_scroll.h"
#include "unit/text_fixture.h"

using text_test::TextFixture;

namespace {

class TextPane : public TextFixture {
protected:
    TextPane() : TextFixture("textpane") {}
};

// A link is a range over the document's text, so its colour is the style at its first character.
// .at throws if i is past the last link.
platform::Color colour_of_link(const platform::RichText& pane, size_t i) {
    return pane.document().style_at(pane.document().links().at(i).start).color;
}

}  // namespace

// ---------------------------------------------------------------- loading

TEST_F(TextPane, LinksTakeTheColourOfTheVisitedStateOfTheirCards) {
    // As in the link tests, 571 is card 57, 581 and 582 card 58, 951 card 95 and 991 card 99,
    // which has no row. Only card 57 starts visited.
    row(0, 57, "testo+img");
    row(1, 58, "testo+img");
    row(2, 95, "testo+img");
    g.screen_table[0].visited = 1;
    // visited, two adjacent links to one unvisited card, a card not in the
    // table, a card whose code begins with 9, then fifteen links in a row to
    // one card (all coloured, however many).
    std::string body =
        "<p>Testo <a href=\"#571\">uno</a> <a href=\"#581\">due</a><a href=\"#582\">tre</a> "
        "<a href=\"#991\">quattro</a> <a href=\"#951\">cinque</a></p><p>";
    for (int i = 0; i < 15; ++i) body += "<a href=\"#572\">r" + std::to_string(i) + "</a> ";
    body += "</p>";
    const std::string path = atx(1, body);

    g.screen_kind = "scheda_testoimg";
    load_text_pane(g, path);
    platform::RichText& pane = g.main.testo[0];
    // Twenty links: five in the first paragraph and fifteen to card 57.
    ASSERT_EQ(pane.document().links().size(), 20u);
    EXPECT_EQ(pane.document().style_at(0).color, platform::rgb(0, 0, 0));
    EXPECT_EQ(colour_of_link(pane, 0), kVisited);
    EXPECT_EQ(colour_of_link(pane, 1), kUnvisited);
    EXPECT_EQ(colour_of_link(pane, 2), kUnvisited);
    // Card 99 has no row, so its link takes no link colour and keeps the text's black.
    EXPECT_EQ(colour_of_link(pane, 3), platform::rgb(0, 0, 0));  // no such card: the text's colour
    EXPECT_EQ(colour_of_link(pane, 4), kUnvisited);              // a "9" link off the index is a link like others
    for (size_t i = 5; i < 20; ++i) EXPECT_EQ(colour_of_link(pane, i), kVisited) << "link " << i;
    // A load leaves the selection at the start with no length and the pane mode at -1.
    EXPECT_EQ(pane.SelStart(), 0);
    EXPECT_EQ(pane.SelLength(), 0);
    EXPECT_EQ(pane.PaneMode, -1);

    // After the card was visited, the next load shows its links visited.
    g.screen_table[1].visited = 1;
    // Colours come from visited at load time, so marking card 58 shows only after a reload.
    load_text_pane(g, path);
    EXPECT_EQ(colour_of_link(pane, 1), kVisited);

    // On the index screen: white text, and the "9" links are black plain text.
    g.screen_kind = "indice";
    load_text_pane(g, path);
    EXPECT_EQ(pane.document().style_at(0).color, platform::rgb(255, 255, 255));
    ASSERT_EQ(pane.document().links().size(), 18u);
    for (const char* word : {"quattro", "cinque"}) {  // cards 99 and 95
        const int32_t at = static_cast<int32_t>(pane.Text().find(word));
        EXPECT_EQ(pane.document().link_index_at(at), -1) << word;
        EXPECT_EQ(pane.document().style_at(at).color, platform::rgb(0, 0, 0)) << word;
    }
    EXPECT_EQ(colour_of_link(pane, 0), kVisited);
}

// A link of no card (a value below 10) or with a negative value is not the
// end of the links: those after it are coloured as well.
TEST_F(TextPane, ALinkOfNoCardDoesNotStopTheColouringOfTheLinksAfterIt) {
    row(0, 57, "testo+img");
    g.screen_table[0].visited = 1;
    g.screen_kind = "scheda_testoimg";
    // 5 is below 10 and names no card, and -571 is negative. Each sits between two links to card
    // 57, so a colouring that stopped at it would leave the third link uncoloured.
    for (const char* odd : {"5", "-571"}) {
        SCOPED_TRACE(odd);
        // Behind a link of a card: the colouring always goes past the first link, so only there would a stop show.
        const std::string path = atx(1, std::string("<p><a href=\"#571\">uno</a> <a href=\"#") + odd +
                                            "\">strano</a> <a href=\"#572\">due</a></p>");
        load_text_pane(g, path);
        platform::RichText& pane = g.main.testo[0];
        ASSERT_EQ(pane.document().links().size(), 3u);
        // The odd link is still recorded with its value; it is only not coloured as a card link.
        EXPECT_EQ(pane.document().links()[1].value, std::stoi(odd));
        EXPECT_EQ(colour_of_link(pane, 0), kVisited);
        EXPECT_EQ(colour_of_link(pane, 2), kVisited);
    }
}

// A long text is read in pieces as far as it is shown: the links and the
// text far into it are formatted as those at its start.
TEST_F(TextPane, ALongTextIsFormattedToItsEndAsAtItsStart) {
    row(0, 57, "testo+img");
    row(1, 58, "testo+img");
    g.screen_table[0].visited = 1;
    // The same three links open and close a body of 2000 paragraphs, so the closing three must be
    // coloured and styled exactly as the opening three.
    const std::string links =
        "<p>Testo <a href=\"#571\">uno</a> <a href=\"#581\">due</a> <a href=\"#991\">nove</a></p>";
    std::string body = links;
    for (int i = 0; i < 2000; ++i) body += "<p>Riga " + std::to_string(i) + " di un testo lungo.</p>";
    body += links;
    const std::string path = atx(1, body);
    struct Case {
        const char* kind;
        platform::Color text;
        size_t links;  // of the three at each end
    };
    // On indice the link to card 99 is dropped at both ends, which leaves two of the three links
    // each time, and the body text is white.
    for (const Case& c :
         {Case{"scheda_testoimg", platform::rgb(0, 0, 0), 3}, Case{"indice", platform::rgb(255, 255, 255), 2}}) {
        SCOPED_TRACE(c.kind);
        g.screen_kind = c.kind;
        load_text_pane(g, path);
        platform::RichText& pane = g.main.testo[0];
        const platform::richtext::Document& doc = pane.document();
        ASSERT_EQ(doc.links().size(), 2 * c.links);
        EXPECT_EQ(colour_of_link(pane, 0), kVisited);
        EXPECT_EQ(colour_of_link(pane, 1), kUnvisited);
        for (size_t i = 0; i < c.links; ++i) EXPECT_EQ(colour_of_link(pane, c.links + i), colour_of_link(pane, i)) << i;
        // The last body line lies far into the document, yet it must have the same colour and
        // arial font as the start.
        const int32_t last_line = int32_t(std::u32string_view(doc.text()).find(U"Riga 1999"));
        ASSERT_GT(last_line, 0);
        EXPECT_EQ(doc.style_at(last_line).color, c.text);
        EXPECT_EQ(doc.style_at(last_line).font_name, "arial");
        const int32_t nine = int32_t(std::u32string_view(doc.text()).rfind(U"nove"));
        EXPECT_EQ(doc.link_index_at(nine) < 0, c.links == 2);  // a plain word on the index
    }
}

TEST_F(TextPane, TheMultiTextPanesKeepTheDocumentsColours) {
    row(0, 57, "testo+img");
    const std::string path = atx(2, "<p><font color=\"#a00000\">rosso</font> e <a href=\"#571\">link</a></p>");
    g.screen_kind = "scheda_testi_multipli";
    // The multi-text pane keeps the document's red and sets a font size of 10. Pane 0, loading the
    // same file, paints its text black.
    load_multi_text_pane(g, path, 2);
    platform::RichText& multi = g.main.testo[2];
    EXPECT_EQ(multi.document().style_at(0).color, platform::rgb(0xa0, 0, 0));
    EXPECT_EQ(colour_of_link(multi, 0), kUnvisited);
    EXPECT_EQ(multi.SelFontSize(), 10.0);
    load_text_pane(g, path);
    EXPECT_EQ(g.main.testo[0].document().style_at(0).color, platform::rgb(0, 0, 0));
}

TEST_F(TextPane, ADocumentDoesNotInheritTheStyleOfThePanesPreviousDocument) {
    // A text that opens with a bold title, shown white on the index screen,
    // then cleared: the next documents in the same pane start from plain text.
    const std::string titled = atx(21, "<p><b>Lucca</b> sul fiume</p>");
    const std::string plain = atx(22, "<p>Testo semplice</p>");
    platform::RichText& pane = g.main.testo[0];
    g.screen_kind = "indice";
    load_text_pane(g, titled);
    ASSERT_TRUE(pane.document().style_at(0).bold);
    // The pane is cleared between loads here; the last part of the test loads without a clear.
    clear_text_pane(g);

    g.screen_kind = "scheda_testoimg";
    load_text_pane(g, plain);
    EXPECT_FALSE(pane.document().style_at(0).bold);
    clear_text_pane(g);

    // Two loads in a row without a clear, the second white and bold on indice, then a multi-text
    // load into pane 0 must still start plain.
    load_text_pane(g, titled);
    g.screen_kind = "indice";
    load_text_pane(g, titled);  // white, bold first word, without a clear between
    g.screen_kind = "scheda_testi_multipli";
    load_multi_text_pane(g, plain, 0);
    EXPECT_FALSE(pane.document().style_at(0).bold);
    EXPECT_EQ(pane.document().style_at(0).color, platform::rgb(0, 0, 0));  // the document's own colour
}

TEST_F(TextPane, APendingScrollIsAppliedOnceAndGivenUnchangedToTextScroll) {
    const std::string path = atx(3, long_text(60));
    platform::RichText& pane = g.main.testo[0];
    // The pending value is used once: the pane scrolls to 600, text_scroll takes 600, the pending
    // value drops to 0 and the stale link value 77 is cleared.
    g.pending_text_scroll[0] = 600;
    g.text_link_value[0] = 77;
    load_text_pane(g, path);
    EXPECT_EQ(pane.ScrollTop(), 600);
    EXPECT_EQ(g.text_scroll[0], 600);
    EXPECT_EQ(g.pending_text_scroll[0], 0);
    EXPECT_EQ(g.text_link_value[0], 0);
    // Loading leaves the pane enabled and hidden with no batch update open.
    EXPECT_FALSE(pane.Visible);  // the caller shows it
    EXPECT_TRUE(pane.Enabled);
    EXPECT_EQ(pane.BatchUpdate(), 0);

    // With nothing pending, the next load starts at the top and text_scroll is 0.
    load_text_pane(g, path);
    EXPECT_EQ(pane.ScrollTop(), 0);
    EXPECT_EQ(g.text_scroll[0], 0);

    // Beyond the document's range: the pane stops at its end, text_scroll keeps the value.
    g.pending_text_scroll[0] = 10'000'000;
    load_text_pane(g, path);
    EXPECT_EQ(pane.ScrollTop(), pane.DocHeight() - pane.Height);
    EXPECT_EQ(g.text_scroll[0], 10'000'000);
}

TEST_F(TextPane, AFileThatCannotBeOpenedHidesThePaneAndKeepsItsDocument) {
    const std::string path = atx(4, "<p>Il documento di prima</p>");
    platform::RichText& pane = g.main.testo[0];
    load_text_pane(g, path);
    pane.Visible = true;
    g.text_scroll[0] = 45;
    g.pending_text_scroll[0] = 90;
    g.text_link_value[0] = 571;

    const std::string missing = text_document_path(g, 12345);
    // A missing file hides the pane but keeps its old text and every scroll and link value; only
    // FileName takes the new path.
    load_text_pane(g, missing);
    EXPECT_FALSE(pane.Visible);
    EXPECT_EQ(pane.Text(), "Il documento di prima");
    EXPECT_EQ(pane.FileName, missing);
    EXPECT_EQ(g.text_scroll[0], 45);
    EXPECT_EQ(g.pending_text_scroll[0], 90);
    EXPECT_EQ(g.text_link_value[0], 571);
}

TEST_F(TextPane, BadDocumentsShowWhatCanBeReadAndNothingBreaks) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* text_starts;  // nullptr: anything
        size_t links;
    };
    // About a megabyte of paragraphs, each with two links to card 57, which makes more than ten
    // thousand links.
    std::string big;
    while (big.size() < (1u << 20))
        big +=
            "<p>Riga lunga di testo con un <a href=\"#571\">collegamento</a> e altro; ancora parole, e poi "
            "un secondo <a href=\"#572\">collegamento</a> prima della fine del paragrafo.</p>\n";
    // The same amount of text as one single paragraph, with thousands of links.
    std::string paragraph = "<p>";
    // The same links within one paragraph check that a single huge paragraph is read as well as
    // many short ones.
    while (paragraph.size() < (1u << 20))
        paragraph +=
            "Parole di un solo paragrafo con un <a href=\"#571\">collegamento</a> e un altro "
            "<a href=\"#572\">collegamento</a> ancora. ";
    paragraph += "</p>";
    // Each row gives the bytes, the start the text must have (nullptr for any) and the link count.
    // A href that is not a number, one too long for a link value, or one cut off yields no link,
    // and its words stay as plain text.
    const Case cases[] = {
        {"empty", "", "", 0},
        {"truncated", "<p>Roma <b>cap", "Roma cap", 0},
        {"truncated link", "<p>Vai a <a href=\"#57", "Vai a", 0},
        {"malformed", "<p><<a href=#>>> </i></p></b>x", nullptr, 0},
        {"link not a number", "<p><a href=\"#abc\">testo</a> <a href=\"#99999999999\">fuori</a></p>", "testo fuori", 0},
        {"not utf-8", std::string("<p>a\xff\xfe b\0c</p>", 13), "a", 0},
        {"scripts",
         "<p>Ελληνικά русский العربية עברית 中文 日本語 한국어 हिन्दी "
         "🙂 "
         "<a "
         "href=\"#571\">ไทย</a></p>",
         "Ελληνικά", 1},
        {"one megabyte", big, "Riga lunga", 0},
        {"one paragraph", paragraph, "Parole di", 0},
    };
    row(0, 57, "testo+img");
    g.screen_kind = "scheda_testoimg";
    platform::RichText& pane = g.main.testo[0];
    // Each case writes its own file, numbered from 10.
    int n = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = atx(n++, c.bytes);
        // A scroll is pending before each load to check that every load, even of a broken file,
        // uses it up.
        g.pending_text_scroll[0] = 30;
        load_text_pane(g, path);
        EXPECT_TRUE(pane.Enabled);
        EXPECT_EQ(pane.BatchUpdate(), 0);
        EXPECT_EQ(g.pending_text_scroll[0], 0);
        if (c.text_starts) {
            EXPECT_EQ(pane.Text().rfind(c.text_starts, 0), 0u) << pane.Text().substr(0, 40);
        }
        // The two large cases check the count and a sample of links, every 997th, which must all
        // be unvisited since card 57 is not marked.
        if (std::string(c.name) == "one megabyte" || std::string(c.name) == "one paragraph") {
            EXPECT_GT(pane.document().links().size(), 10000u);
            for (size_t i = 0; i < pane.document().links().size(); i += 997)
                EXPECT_EQ(colour_of_link(pane, i), kUnvisited);
        } else {
            EXPECT_EQ(pane.document().links().size(), c.links);
        }
        // Showing the pane, setting up its bar and clearing it must also work after each document.
        pane.Visible = true;
        setup_text_scrollbar(g);
        clear_text_pane(g);
    }
}

TEST_F(TextPane, SavingTheCorpusPaneWritesPlainText) {
    // Saving writes pane 1 as plain text: bold and link markup drop out, and a paragraph break
    // becomes a blank line. It also sets PaneMode to 2.
    load_multi_text_pane(g, atx(5, "<p><b>Roma</b> e <a href=\"#571\">Firenze</a></p><p>Due</p>"), 1);
    const std::string out = (dir / "corpus.txt").string();
    save_corpus_pane(g, out);
    std::ifstream in(out, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "Roma e Firenze\n\nDue");
    EXPECT_EQ(g.main.testo[1].PaneMode, 2);
}

// ---------------------------------------------------------------- scroll bar

TEST_F(TextPane, TheBarAppearsOnlyForADocumentMoreThanFourPixelsTallerThanThePane) {
    g.screen_kind = "scheda_testoimg";
    load_text_pane(g, atx(6, long_text(40)));
    platform::RichText& pane = g.main.testo[0];
    pane.Visible = true;
    // Here the document is exactly 4 pixels taller than the pane, so no arrow or thumb shows,
    // though the bar's colours are still set. At 5 pixels all three appear.
    pane.Height = pane.DocHeight() - 4 * 15;
    setup_text_scrollbar(g);
    EXPECT_FALSE(g.main.scrollup[0].Visible || g.main.scrolldown[0].Visible || g.main.ascensore[0].Visible);
    EXPECT_EQ(g.main.ascensore[0].BackColor, platform::rgb(0, 0, 0));  // the colours are set in any case

    pane.Height = pane.DocHeight() - 5 * 15;
    setup_text_scrollbar(g);
    EXPECT_TRUE(g.main.scrollup[0].Visible && g.main.scrolldown[0].Visible && g.main.ascensore[0].Visible);
}

TEST_F(TextPane, TheThumbRunsFromTheUpArrowTo46PixelsAboveThePanesBottom) {
    g.screen_kind = "scheda_testoimg";
    load_text_pane(g, atx(7, long_text(40)));
    platform::RichText& pane = g.main.testo[0];
    pane.Visible = true;
    // travel is how far the document can scroll, in twips. More than 5 pixels is needed for the
    // bar to show.
    const int32_t travel = pane.DocHeight() - pane.Height;
    ASSERT_GT(travel, 5 * 15);

    g.text_scroll[0] = 0;
    setup_text_scrollbar(g);
    // At scroll 0 the up arrow is 2 pixels right of the pane and 8 above it, the down arrow is at
    // the pane's bottom, and the thumb is 5 pixels right of the pane and 2 above its top.
    EXPECT_EQ(g.main.scrollup[0].Left, pane.Left + pane.Width + 2 * 15);
    EXPECT_EQ(g.main.scrollup[0].Top, pane.Top - 8 * 15);
    EXPECT_EQ(g.main.scrolldown[0].Top, pane.Top + pane.Height);
    EXPECT_EQ(g.main.ascensore[0].Left, pane.Left + pane.Width + 5 * 15);
    EXPECT_EQ(g.main.ascensore[0].Top, pane.Top - 2 * 15);

    // At full travel the thumb rests 46 pixels above the pane's bottom.
    g.text_scroll[0] = travel;
    setup_text_scrollbar(g);
    EXPECT_EQ(g.main.ascensore[0].Top, pane.Top + pane.Height - 46 * 15);

    // A thumb too tall for its track is held above the down arrow.
    g.main.ascensore[0].Height = 300 * 15;
    setup_text_scrollbar(g);
    EXPECT_EQ(g.main.ascensore[0].Top, g.main.scrolldown[0].Top - 300 * 15);

    // The index screen's bar is white and light grey.
    g.screen_kind = "indice";
    // On indice the thumb is white and the arrows light grey.
    setup_text_scrollbar(g);
    EXPECT_EQ(g.main.ascensore[0].BackColor, platform::rgb(255, 255, 255));
    EXPECT_EQ(g.main.scrollup[0].FillColor, platform::rgb(250, 250, 250));
    EXPECT_EQ(g.main.scrolldown[0].LineColor, platform::rgb(250, 250, 250));
}

TEST_F(TextPane, TheMultiTextBarHasATallThumbAndKeepsItsColours) {
    // The FillColor set beforehand must survive, since the multi-text bar keeps its colours. Its
    // thumb is 36 pixels tall.
    g.main.scrollup[2].FillColor = platform::rgb(1, 2, 3);
    g.main.testo[2].Move(100 * 15, 100 * 15, 200 * 15, 60 * 15);
    load_multi_text_pane(g, atx(8, long_text(30)), 2);
    g.main.testo[2].Visible = true;
    setup_multi_text_scrollbar(g, 2);
    EXPECT_EQ(g.main.ascensore[2].Height, 36 * 15);
    EXPECT_TRUE(g.main.ascensore[2].Visible);
    EXPECT_EQ(g.main.scrollup[2].FillColor, platform::rgb(1, 2, 3));
}

TEST_F(TextPane, ClearingEmptiesAndHidesThePaneAndItsBar) {
    load_text_pane(g, atx(9, long_text(40)));
    g.main.testo[0].Visible = true;
    setup_text_scrollbar(g);
    // text_scroll is set after the bar is drawn and must survive clearing.
    g.text_scroll[0] = 30;
    clear_text_pane(g);
    platform::RichText& pane = g.main.testo[0];
    EXPECT_FALSE(pane.Visible || g.main.scrollup[0].Visible || g.main.scrolldown[0].Visible ||
                 g.main.ascensore[0].Visible);
    EXPECT_EQ(pane.Text(), "");
    EXPECT_EQ(pane.FileName, "");
    EXPECT_EQ(pane.PaneMode, 0);
    EXPECT_EQ(pane.BatchUpdate(), 0);
    EXPECT_EQ(g.text_scroll[0], 30);
    // Clearing again, with no document in the pane, also leaves empty text.
    clear_text_pane(g);  // a pane with no document
    EXPECT_EQ(pane.Text(), "");
}

TEST_F(TextPane, TheCardPaneIsNarrowerBesideAList) {
    // The left edge is 220 pixels for testo, testo+img+lista and testo+lista and 180 for the
    // others. The right edge stays at 620 pixels, so the width is 620 minus the left, for example
    // 400 for testo. Stage offsets are added to Left and Top, and placing the pane never shows it.
    const std::pair<const char*, int> cases[] = {
        {"testo", 220}, {"testo+img+lista", 220}, {"testo+lista", 220}, {"testo+img", 180}, {"testo+lista2", 180}};
    for (auto [key, x] : cases) {
        row(3, 40, key);
        g.current_row = 3;
        g.main.testo[0].Visible = false;
        place_card_text_pane(g);
        EXPECT_EQ(g.main.testo[0].Left, x * 15 + g.stage_left) << key;
        EXPECT_EQ(g.main.testo[0].Width, (620 - x) * 15) << key;
        EXPECT_EQ(g.main.testo[0].Top, 103 * 15 + g.stage_top);
        EXPECT_EQ(g.main.testo[0].Height, 240 * 15);
        EXPECT_FALSE(g.main.testo[0].Visible);
    }
}
