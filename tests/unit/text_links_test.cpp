/*
 * Tests how a click in text pane 0 follows a link. testo_RichTextChange stores the value under the
 * pointer in g.text_link_value, and testo_Click asks text_link_action, using the screen kind's
 * text_links table, what to do with it. The fixture sets up registered kinds and four rows of
 * g.screen_table. Each test reads the screens opened and closed from calls through count(). A
 * followed link pushes the current screen onto the history before its target opens. A value that
 * leads to no row, to an unregistered kind or to card 0 must leave every piece of state as it was.
 */
#include "text/text_links.h"

#include "engine/history.h"
#include "unit/text_fixture.h"

using text_test::TextFixture;

namespace {

// Rows 0 to 2 are the link targets: values 57x, 58x and 59x name cards 57, 58 and 59. Row 3, card
// 40, is the card on show.
class TextLinks : public TextFixture {
protected:
    TextLinks() : TextFixture("textlinks") {
        // These are the only kinds that can open, so row 2's card, whose key maps to no registered
        // kind, cannot be reached.
        for (const char* kind : {"scheda_testoimg", "scheda_doppiotestoimg", "scheda_testoimgcitazioni", "slide_audio",
                                 "scheda_testi_multipli", "indice"})
            fake_kind(kind);
        row(0, 57, "slide+testo+img");        // a card with a lead-in slide show
        row(1, 58, "slide+testodoppio+img");  // the double-text card
        row(2, 59, "video");                  // a kind that is not registered
        row(3, 40, "testo+img");              // the card on show
        show("scheda_testoimg", 40, 3);
    }

    // Puts a screen on show as if freshly opened: input is accepted, the lead-in is not yet
    // played, and calls is emptied so later checks see only what the click caused.
    void show(const std::string& kind, int32_t code, int16_t row_index) {
        g.screen_kind = kind;
        g.current_code = code;
        g.current_row = row_index;
        g.input_ready = 1;
        g.intro_played = 0;
        calls.clear();
    }

    // Reports the value under the pointer for pane 0, then clicks, in the order every click in a
    // pane follows. A value of 0 means plain text.
    void click_link(int32_t value) {
        main_form::testo_RichTextChange(g, 0, 0, value, 0);
        main_form::testo_Click(g, 0);
    }
};

}  // namespace

TEST_F(TextLinks, TheRoutingTableByScreenKindAndLinkKind) {
    using A = LinkAction;
    struct Case {
        const char* kind;
        int32_t value;
        LinkAction action;
    };
    // A value such as 572 reads as card 57 with link kind 2, as the follow test shows by landing
    // on code 57. Only the quotations kind sends kind 1 to OpenCardSkipLeadIn and 9-prefixed
    // values to Quotation. The last four kinds route no link at all.
    const Case cases[] = {
        {"scheda_testoimg", 571, A::OpenCard},
        {"scheda_testoimg", 572, A::OpenCard},
        {"scheda_testoimg", 573, A::OpenSecondText},
        {"scheda_testoimg", 574, A::None},
        {"scheda_testoimg", 570, A::None},
        {"scheda_testoimg", 9571, A::OpenCard},  // a "9" link is a link like others off the quotations card
        {"scheda_audiotestoimg", 571, A::OpenCard},
        {"scheda_doppiotestoimg", 583, A::OpenSecondText},
        {"scheda_testoicone", 572, A::OpenCard},
        {"scheda_testo_iconeimg", 571, A::OpenCard},
        {"scheda_videotestoimg", 571, A::OpenCard},
        {"scheda_videoaudiotestoimg", 573, A::OpenSecondText},
        {"menu", 571, A::OpenCard},
        {"indice", 572, A::OpenCard},
        {"scheda_testoimgcitazioni", 571, A::OpenCardSkipLeadIn},
        {"scheda_testoimgcitazioni", 572, A::OpenCard},
        {"scheda_testoimgcitazioni", 573, A::OpenSecondText},
        {"scheda_testoimgcitazioni", 575, A::None},
        {"scheda_testoimgcitazioni", 9571, A::Quotation},
        {"scheda_testoimgcitazioni", 91, A::Quotation},
        {"scheda_testi_multipli", 571, A::None},
        {"mainmenu", 571, A::None},
        {"scheda_lista", 571, A::None},
        {"menu_icone", 571, A::None},
    };
    // Streaming the kind and the value names the failing row.
    for (const Case& c : cases)
        EXPECT_EQ(text_link_action(find_screen_kind(g, c.kind)->text_links, c.value), c.action)
            << c.kind << " " << c.value;
}

TEST_F(TextLinks, AFollowedLinkPushesTheHistoryAndOpensTheCard) {
    click_link(572);
    EXPECT_EQ(g.history_count, 1);
    EXPECT_EQ(g.history[0].kind, "scheda_testoimg");
    EXPECT_EQ(g.history[0].code, 40);
    EXPECT_EQ(g.current_code, 57);
    EXPECT_EQ(g.current_row, 0);
    // Link kind 2 opens card 57 through the slide_audio lead-in and closes the card on show. The
    // history entry keeps the kind and code that were left.
    EXPECT_EQ(count("open:slide_audio"), 1);  // kinds 1 and 2 keep the lead-in
    EXPECT_EQ(count("close:scheda_testoimg"), 1);

    // On the quotations card kind 1 skips it.
    show("scheda_testoimgcitazioni", 40, 3);
    // Kind 1 on the quotations card opens the card's own kind directly and marks the lead-in as
    // played.
    click_link(571);
    EXPECT_EQ(count("open:scheda_testoimg"), 1);
    EXPECT_EQ(g.intro_played, 1);
}

TEST_F(TextLinks, AKindThreeLinkOpensTheSecondTextAfterRecordingTheFirst) {
    show("scheda_doppiotestoimg", 40, 3);
    g.text_version = 1;
    // 583 is card 58 with link kind 3. The history entry keeps text_version 1 as extra, then
    // text_version becomes 3 and the double-text kind opens with the lead-in marked played.
    click_link(583);
    EXPECT_EQ(g.history_count, 1);
    EXPECT_EQ(g.history[0].extra, 1);  // the text on show when the link was followed
    EXPECT_EQ(g.text_version, 3);
    EXPECT_EQ(g.intro_played, 1);
    EXPECT_EQ(g.current_code, 58);
    EXPECT_EQ(count("open:scheda_doppiotestoimg"), 1);
}

TEST_F(TextLinks, ALinkThatCannotOpenChangesNothing) {
    g.text_version = 1;
    // Each value fails at a different step: 9991 names card 999, which has no row; 593 names row
    // 2, whose kind is not registered; 1 names card 0; -571 is negative. Every field and calls
    // must stay as set up.
    for (int32_t value : {9991, 593, 1, -571}) {  // no row; a kind not registered; card 0; a negative value
        SCOPED_TRACE(value);
        click_link(value);
        EXPECT_EQ(g.history_count, 0);
        EXPECT_EQ(g.current_code, 40);
        EXPECT_EQ(g.current_row, 3);
        EXPECT_EQ(g.intro_played, 0);
        EXPECT_EQ(g.text_version, 1);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(g.screen_kind, "scheda_testoimg");
    }
}

TEST_F(TextLinks, TheClickActsOnlyOnPaneZeroWithInputReadyAndALink) {
    // Pane 2 still records the value under the pointer, but only pane 0's click follows a link.
    main_form::testo_RichTextChange(g, 2, 0, 571, 0);
    EXPECT_EQ(g.text_link_value[2], 571);
    main_form::testo_Click(g, 2);
    EXPECT_TRUE(calls.empty());

    g.input_ready = 0;
    click_link(571);
    EXPECT_TRUE(calls.empty());

    g.input_ready = 1;
    click_link(0);  // plain text
    EXPECT_TRUE(calls.empty());

    // scheda_testi_multipli routes 571 to None, so even a ready pane 0 with a link does nothing.
    show("scheda_testi_multipli", 40, 3);
    click_link(571);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(g.history_count, 0);
}

TEST_F(TextLinks, TheMouseSetsThePaneModeAndAMoveClosesTheCurtains) {
    // MouseDown sets PaneMode to 1 and MouseUp sets it to -1 on the pane whose index is passed,
    // here pane 1.
    main_form::testo_MouseDown(g, 1, 1, 0, 0, 0);
    EXPECT_EQ(g.main.testo[1].PaneMode, 1);
    main_form::testo_MouseUp(g, 1, 1, 0, 0, 0);
    EXPECT_EQ(g.main.testo[1].PaneMode, -1);

    auto curtain_open = [&] {
        return g.main.tendina.Visible || g.main.tenda1.Visible || g.main.tenda2.Visible || g.main.tenda3.Visible ||
               g.main.tenda4.Visible;
    };
    for (platform::Control* c : std::initializer_list<platform::Control*>{
             &g.main.tendina, &g.main.tenda1, &g.main.tenda2, &g.main.tenda3, &g.main.tenda4})
        c->Visible = true;
    // While input is not ready a move leaves the curtains open. Once it is ready, a move in any
    // pane hides all five and resets cursor_kind to 0.
    g.cursor_kind = 1;
    g.input_ready = 0;
    main_form::testo_MouseMove(g, 0, 0, 0, 0, 0);
    EXPECT_TRUE(curtain_open());
    g.input_ready = 1;
    main_form::testo_MouseMove(g, 3, 0, 0, 0, 0);
    EXPECT_FALSE(curtain_open());
    EXPECT_EQ(g.cursor_kind, 0);
}

// Every click in a pane reports what lies under it before its Click: where a
// long text is not laid out yet (the thumb dragged far down at once) the click
// is on no link, and the link of the click before is not followed again.
TEST_F(TextLinks, AClickWhereALongTextIsNotLaidOutYetFollowsNoLink) {
    platform::RichText& pane = g.main.testo[0];
    load_text_pane(g, atx(401, "<p><a href=\"#572\">Vai alla scheda</a></p>" + long_text(3000)));
    pane.Visible = true;
    // Layout is held short of the end of the 3000 paragraphs, which the assertion after the jump
    // to the end confirms.
    pane.set_layout_ahead(1000);
    const double left = pane.Left / 15.0, top = pane.Top / 15.0;
    // Click coordinates are in pixels: the pane's twips divided by 15, plus an offset that lands
    // on the link in the first paragraph.
    rt.click(left + 10, top + 6);  // on the link
    EXPECT_EQ(g.text_link_value[0], 572);
    ASSERT_FALSE(calls.empty()) << "the link was not followed";

    show("scheda_testoimg", 40, 3);
    pane.set_ScrollTop(pane.DocHeight() - pane.Height);  // the end, before the layout gets there
    ASSERT_FALSE(pane.view().reaches((pane.ScrollTop() + pane.Height / 2) / 15.0));
    rt.click(left + 10, top + 120);
    EXPECT_EQ(g.text_link_value[0], 0);
    EXPECT_TRUE(calls.empty()) << calls.front();
}
