// The card kinds of the "Schede" section of the demo title: each opens with
// its texts, pictures and icons, answers the pointer, and leaves nothing of
// itself on the next screen.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "demo_cards.h"
#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/toolbar.h"
#include "harness/scenario.h"
#include "media/music_choice.h"
#include "menus/roll_clicks.h"
#include "text/card_icons.h"
#include "text/text_links.h"

namespace {

using namespace demo::cards;
constexpr int kTwips = 15;

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class Cards {
public:
    explicit Cards(const std::string& title = harness::demo_title_dir()) : s(title) {
        s.start();
        s.advance(2.0);
    }
    Guide& g() { return s.g(); }
    harness::RecordingDesktop& desktop() { return s.desktop(); }
    // Opens a card as a click on a hot spot does (its lead-in skipped).
    void open(int code) {
        ASSERT_TRUE(jump_to_code(g(), code, {.skip_lead_in = true})) << code;
        s.advance(1.5);
        ASSERT_EQ(g().input_ready, 1) << code;
        ASSERT_EQ(g().current_code, code);
    }
    void main_menu() {
        main_form::lbl_mainmenu_Click(g());
        s.advance(1.5);
    }
    harness::Scenario s;
};

int stage_x(const Guide& g, const platform::Control& c) { return (c.Left - g.stage_left) / kTwips; }
int stage_y(const Guide& g, const platform::Control& c) { return (c.Top - g.stage_top) / kTwips; }

}  // namespace

TEST(CardsScenario, QuotationLinkPlaysItsSoundAndASecondClickBringsTheMusicBack) {
    Cards c;
    c.g().keep_mode = keep::list;  // spent by the build, like every card build
    c.open(kQuotations);
    Guide& g = c.g();
    EXPECT_EQ(g.screen_kind, "scheda_testoimgcitazioni");
    EXPECT_EQ(g.keep_mode, keep::nothing);
    EXPECT_TRUE(g.main.testo[0].Visible);
    EXPECT_TRUE(g.main.fx_roll1.Visible);

    // The quotation reads as a link: in a link colour, not in the black of the text round it.
    const platform::richtext::Document& doc = g.main.testo[0].document();
    const auto quotation = std::find_if(doc.links().begin(), doc.links().end(),
                                        [](const platform::richtext::Link& l) { return l.value == kQuotationLink; });
    ASSERT_NE(quotation, doc.links().end());
    const platform::Color colour = doc.style_at(quotation->start).color;
    EXPECT_TRUE(colour == g.colour_link_unvisited || colour == g.colour_link_visited) << std::hex << colour;
    EXPECT_NE(colour, doc.style_at(0).color);

    follow_text_link(g, kQuotationLink);
    c.s.advance(0.5);
    EXPECT_TRUE(ends_with(g.main.SoundPlayer1.FileName, "9001.wav")) << g.main.SoundPlayer1.FileName;
    follow_text_link(g, kQuotationLink);
    c.s.advance(0.5);
    EXPECT_FALSE(ends_with(g.main.SoundPlayer1.FileName, "9001.wav"));
    EXPECT_EQ(g.screen_kind, "scheda_testoimgcitazioni");
}

TEST(CardsScenario, NarratedCardPlaysItsNarrationOnTheFirstVisitOnly) {
    Cards c;
    Guide& g = c.g();
    c.open(kNarrated);
    EXPECT_EQ(g.screen_kind, "scheda_audiotestoimg");
    EXPECT_TRUE(ends_with(g.main.SoundPlayer1.FileName, "duomo.wav")) << g.main.SoundPlayer1.FileName;
    EXPECT_TRUE(g.main.fx_roll2.Visible);
    EXPECT_TRUE(ends_with(g.main.fx_roll2.FileName(), "noaudio.bmp"));
    c.main_menu();
    EXPECT_FALSE(g.main.didascalia.Visible);
    EXPECT_FALSE(g.main.fx_roll2.Visible);
    c.open(kNarrated);
    EXPECT_EQ(g.screen_kind, "scheda_testoimg");
    EXPECT_TRUE(ends_with(g.main.fx_roll2.FileName(), "audio.bmp"));
    EXPECT_FALSE(ends_with(g.main.SoundPlayer1.FileName, "duomo.wav"));

    // The button switches the card in place to the narration and back.
    main_form::fx_roll2_Click(g);
    EXPECT_EQ(g.screen_kind, "scheda_audiotestoimg");
    main_form::fx_roll2_Click(g);
    EXPECT_EQ(g.screen_kind, "scheda_testoimg");
}

// A card's text stands beside its picture and below its button: the picture
// shows whole, and the button answers a click at its place.
TEST(CardsScenario, TheTextPaneLeavesTheCardsPictureAndButtonClear) {
    Cards c;
    Guide& g = c.g();
    const auto overlap = [](const platform::Control& a, const platform::Control& b) {
        return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
               b.Top < a.Top + a.Height;
    };
    // The narrated card with its stop button, then with its narration button; the double card.
    for (int code : {kNarrated, kNarrated, kDouble}) {
        SCOPED_TRACE(code);
        c.open(code);
        const platform::RichText& pane = g.main.testo[0];
        ASSERT_TRUE(pane.Visible);
        ASSERT_TRUE(g.main.fx_roll1.Visible);
        ASSERT_TRUE(g.main.fx_roll2.Visible);
        EXPECT_FALSE(overlap(pane, g.main.fx_roll1)) << "the text lies over the picture";
        EXPECT_FALSE(overlap(pane, g.main.fx_roll2)) << "the text lies over the button";
        const platform::Control& button = g.main.fx_roll2;
        EXPECT_EQ(
            c.s.rt().control_at(button.form_x_px() + button.Width / 30.0, button.form_y_px() + button.Height / 30.0),
            &button);
        c.main_menu();
    }
}

TEST(CardsScenario, SecondTextAskedForFromOneDoubleCardReachesTheOther) {
    Cards c;
    Guide& g = c.g();
    c.open(kQuotations);
    // A link of kind 3: the double card opens on its second text, with the narration.
    follow_text_link(g, kDouble * 10 + 3);
    c.s.advance(1.5);
    ASSERT_EQ(g.screen_kind, "scheda_doppiotestoimg");
    EXPECT_EQ(g.text_version, 3);
    EXPECT_NE(g.main.testo[0].Text().find("seconda voce"), std::string::npos);
    EXPECT_TRUE(ends_with(g.main.SoundPlayer1.FileName, "canova.wav"));
    EXPECT_EQ(g.main.fx_roll2.SourceY, g.main.fx_roll2.PictureHeight() / 2);

    // From this double card to the other: the close of the first does not undo the request.
    follow_text_link(g, kDoubleOther * 10 + 3);
    c.s.advance(1.5);
    ASSERT_EQ(g.current_code, kDoubleOther);
    EXPECT_EQ(g.text_version, 3);
    EXPECT_NE(g.main.testo[0].Text().find("Tiziano, seconda voce"), std::string::npos);

    // Back to the first card keeps its version; leaving for another screen resets it.
    c.main_menu();
    EXPECT_EQ(g.text_version, 1);
    c.open(kDouble);
    EXPECT_EQ(g.text_version, 1);
    EXPECT_EQ(g.main.fx_roll2.SourceY, 0);
    main_form::fx_roll2_Click(g);
    EXPECT_EQ(g.text_version, 3);
    EXPECT_NE(g.main.testo[0].Text().find("seconda voce"), std::string::npos);
}

TEST(CardsScenario, ADoubleCardOpenedWithoutAskingForATextShowsItsFirst) {
    Cards c;
    Guide& g = c.g();
    c.open(kDouble);
    // The button puts the second text on show, with the narration.
    c.s.click(380, 115);
    c.s.advance(1.0);
    ASSERT_EQ(g.text_version, 3);
    ASSERT_NE(g.main.testo[0].Text().find("seconda voce"), std::string::npos);
    ASSERT_TRUE(ends_with(g.main.SoundPlayer1.FileName, "canova.wav"));

    // A jump to the other double card, as a hot spot makes it: its first text, upper half, no narration.
    c.open(kDoubleOther);
    EXPECT_EQ(g.screen_kind, "scheda_doppiotestoimg");
    EXPECT_EQ(g.text_version, 1);
    EXPECT_EQ(g.main.testo[0].Text().rfind("Tiziano Vecellio", 0), 0u) << g.main.testo[0].Text().substr(0, 60);
    EXPECT_EQ(g.main.fx_roll2.SourceY, 0);
    EXPECT_FALSE(ends_with(g.main.SoundPlayer1.FileName, "tiziano.wav")) << g.main.SoundPlayer1.FileName;
}

TEST(CardsScenario, IconTextCardFillsItsPicturesByNumberAndSkipsNumbersWithoutSlot) {
    const std::string title = harness::copy_of_demo_title();
    EXPECT_EQ(harness::run_sql(title,
                               "UPDATE immagini_schede SET posizione = 5 WHERE img = 'palio3';"
                               "INSERT INTO immagini_schede (codice_scheda, img, posizione, didascalia, album) "
                               "VALUES (510, 'fuori', 200, 'x', 0), (510, 'nulla', 4, NULL, 0);"),
              "");
    Cards c(title);
    Guide& g = c.g();
    g.picture_names[3] = "left over";
    c.open(kIconText);
    EXPECT_EQ(g.screen_kind, "scheda_testoicone");
    EXPECT_EQ(g.picture_names[1], "palio1");
    EXPECT_EQ(g.picture_names[2], "palio2");
    EXPECT_EQ(g.picture_names[3], "");  // cleared first
    EXPECT_EQ(g.picture_names[4], "nulla");
    EXPECT_EQ(g.picture_captions[4], "");
    EXPECT_EQ(g.picture_names[5], "palio3");
    EXPECT_EQ(g.picture_count, 4);  // the row numbered 200 has no slot
    // The caption under the lowest icon, at the leftmost one.
    EXPECT_EQ(g.caption_top, g.stage_top + (360 + 42) * kTwips);
    EXPECT_EQ(g.caption_left, g.stage_left + 200 * kTwips);
    EXPECT_TRUE(g.main.testo[0].Visible);
}

TEST(CardsScenario, FourTextsScrollOnTheirOwnAndBackRestoresEachPane) {
    Cards c;
    Guide& g = c.g();
    c.open(kFourTexts);
    ASSERT_EQ(g.screen_kind, "scheda_testi_multipli");
    for (int n = 0; n < 4; ++n) EXPECT_TRUE(g.main.testo[n].Visible) << n;
    EXPECT_EQ(stage_x(g, g.main.testo[3]), 340);
    EXPECT_EQ(stage_y(g, g.main.testo[3]), 280);
    ASSERT_TRUE(g.main.scrolldown[3].Visible);

    // Pane 3 scrolled by its own arrow; the others stay.
    auto& down = g.main.scrolldown[3];
    down.MouseDown(1, 0, 0, 0);
    c.s.advance(0.3);
    down.MouseUp(1, 0, 0, 0);
    const int32_t scrolled = g.text_scroll[3];
    EXPECT_GT(scrolled, 0);
    EXPECT_EQ(g.text_scroll[0], 0);
    EXPECT_EQ(g.text_scroll[1], 0);

    c.main_menu();
    for (int n = 0; n < 4; ++n) EXPECT_FALSE(g.main.testo[n].Visible) << n;
    main_form::lbl_indietro_Click(g);
    c.s.advance(1.5);
    ASSERT_EQ(g.screen_kind, "scheda_testi_multipli");
    EXPECT_EQ(g.current_code, kFourTexts);
    EXPECT_EQ(g.text_scroll[3], scrolled);
    EXPECT_EQ(g.main.testo[3].ScrollTop(), scrolled);
}

TEST(CardsScenario, StripShowsTheGroupThenEachChildWithTheCardOnShowInColour) {
    Cards c;
    Guide& g = c.g();
    c.open(kStripGroup);
    ASSERT_EQ(g.screen_kind, "scheda_testo_iconeimg");
    ASSERT_EQ(g.picture_count, 9);
    // Opened from the main menu, the card shows every command label, print and copy among them.
    EXPECT_TRUE(g.main.lbl_stampa.Visible);
    EXPECT_TRUE(g.main.lbl_copia.Visible);
    EXPECT_EQ(g.strip_icon_codes[1], kStripGroup);
    EXPECT_EQ(g.strip_icon_codes[4], kStripChildren[0]);
    EXPECT_EQ(g.strip_icon_codes[9], kStripChildren[2]);
    EXPECT_TRUE(ends_with(g.main.icona_app[3].FileName(), "ico_alb\\merc505_3n.jpg")) << g.main.icona_app[3].FileName();
    EXPECT_TRUE(ends_with(g.main.icona_app[4].FileName(), "ico_dis\\merc551_1n.jpg"));
    EXPECT_EQ(stage_x(g, g.main.icona_app[2]), 22 + 66);
    EXPECT_EQ(stage_y(g, g.main.icona_app[2]), 359);
    // Every icon stands whole on the stage, so that every card's pictures can be reached.
    for (int i = 1; i <= g.picture_count; ++i)
        EXPECT_LE(stage_x(g, g.main.icona_app[i]) + g.main.icona_app[i].Width / kTwips, 640) << i;
    EXPECT_FALSE(g.main.didaimg.Visible);

    // Pointing at an icon shows its caption; the same icon again keeps it.
    main_form::card_icon_MouseMove(g, 5, 0, 0, 0, 0);
    EXPECT_TRUE(g.main.didaimg.Visible);
    EXPECT_EQ(g.main.didaimg.Caption, "Mercato 551, foto 2");
    EXPECT_EQ(g.cursor_kind, 2);

    // A child card of the group: its own pictures in colour.
    c.open(kStripChildren[1]);
    EXPECT_EQ(g.picture_count, 9);
    EXPECT_TRUE(ends_with(g.main.icona_app[1].FileName(), "ico_dis\\merc505_1n.jpg"));
    EXPECT_TRUE(ends_with(g.main.icona_app[6].FileName(), "ico_alb\\merc552_1n.jpg"));

    c.main_menu();
    EXPECT_FALSE(g.main.icona_app.exists(1));
    EXPECT_EQ(g.main.icona_app.count(), 1);
}

TEST(CardsScenario, MoreThanTwentyStripPicturesKeepTheFirstTwenty) {
    const std::string title = harness::copy_of_demo_title();
    std::string sql;
    for (int i = 10; i < 22; ++i)
        sql += "INSERT INTO immagini_schede (codice_scheda, img, posizione, didascalia, album) VALUES (553, 'extra" +
               std::to_string(i) + "', " + std::to_string(i) + ", NULL, 0);";
    EXPECT_EQ(harness::run_sql(title, sql), "");
    Cards c(title);
    Guide& g = c.g();
    // Each missing icon picture is reported; the test answers every message box.
    c.desktop().message_box_hook = [](const std::string&, const std::string&) {};
    c.open(kStripGroup);
    EXPECT_EQ(g.picture_count, 20);
    EXPECT_TRUE(g.main.icona_app.exists(20));
    EXPECT_FALSE(g.main.icona_app.exists(21));
}

TEST(CardsScenario, ChildIconsShowTheirTitlesAndOpenTheInDepthText) {
    const std::string title = harness::copy_of_demo_title();
    EXPECT_EQ(harness::run_sql(title,
                               "UPDATE struttura SET testo = 'Un titolo molto lungo che non sta nello spazio "
                               "a destra della sua icona' WHERE codice = 563;"),
              "");
    Cards c(title);
    Guide& g = c.g();
    c.open(kInDepth);
    ASSERT_EQ(g.child_icon_count, 4);  // the Brenta card and three villas, in code order
    EXPECT_EQ(g.child_icon_codes[1], kAncestorCard);
    EXPECT_EQ(g.child_icon_codes[2], 561);
    // The text pane keeps clear of the icon row and of the picture.
    const auto& pane = g.main.testo[0];
    EXPECT_GE(stage_y(g, pane), stage_y(g, g.main.icona_app[1]) + g.main.icona_app[1].Height / kTwips);
    EXPECT_GE(stage_x(g, pane), stage_x(g, g.main.fx_roll1) + g.main.fx_roll1.Width / kTwips);

    main_form::card_icon_MouseMove(g, 2, 0, 0, 0, 0);
    EXPECT_EQ(g.hovered_target, 561);
    EXPECT_TRUE(g.main.didascalia.Visible);
    EXPECT_EQ(g.main.didascalia.Caption, "La Rotonda");
    EXPECT_EQ(g.main.didascalia.Left, g.main.icona_app[2].Left);
    EXPECT_EQ(g.main.didascalia.Top, g.main.icona_app[2].Top + g.main.icona_app[2].Height + 8 * kTwips);
    // Too wide for the room right of its icon: it ends 10 pixels inside the stage.
    main_form::card_icon_MouseMove(g, 4, 0, 0, 0, 0);
    const int right = stage_x(g, g.main.didascalia) + g.main.didascalia.Width / kTwips;
    EXPECT_LT(stage_x(g, g.main.didascalia), stage_x(g, g.main.icona_app[4]));
    EXPECT_NEAR(right, 630, 2);

    // A click opens the child's text in the in-depth window; a click closes it.
    bool shown = false;
    std::string text;
    uint32_t edge = 0, inside = 0;  // the window's left edge and a point within its margin
    c.s.rt().loop().schedule_in(0.2, [&] {
        shown = g.approfondimento.is_shown();
        text = g.approfondimento.testo.Text();
        cairo_surface_t* frame = c.s.rt().render();
        cairo_surface_flush(frame);
        const auto pixel = [&](int x, int y) {
            const unsigned char* row = cairo_image_surface_get_data(frame) + y * cairo_image_surface_get_stride(frame);
            return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
        };
        const auto& f = g.approfondimento;
        const int x = f.Left / kTwips, y = (f.Top + f.Height / 2) / kTwips;
        edge = pixel(x + 1, y);
        inside = pixel(x + 10, y);
        depth_form::Form_Click(g);
    });
    main_form::card_icon_Click(g, 3);
    EXPECT_TRUE(shown);
    EXPECT_EQ(inside, 0xFFFAEBu) << "the window's own colour inside the frame";
    EXPECT_NE(edge, inside) << "the in-depth window is framed, not a bare rectangle on the card";
    EXPECT_NE(text.find("Malcontenta"), std::string::npos);
    EXPECT_FALSE(g.approfondimento.is_shown());
    EXPECT_TRUE(ends_with(g.card_saved_text, "5621.atx"));
    EXPECT_EQ(g.screen_table[find_screen_row(g, 562)].visited, 1);
    EXPECT_EQ(g.screen_kind, "scheda_testoimg");
    EXPECT_EQ(g.current_code, kInDepth);
    // The caption of the icons goes with the window; pointing at the same icon shows it again.
    EXPECT_FALSE(g.main.didascalia.Visible);
    main_form::card_icon_MouseMove(g, 3, 0, 0, 0, 0);
    EXPECT_TRUE(g.main.didascalia.Visible);
    EXPECT_FALSE(g.main.didascalia.Caption.empty());
}

TEST(CardsScenario, AncestorCardLightsTheItemsOfItsGrandparentsMenu) {
    Cards c;
    Guide& g = c.g();
    c.open(kAncestorCard);
    ASSERT_EQ(g.screen_kind, "scheda_testoimg");
    ASSERT_TRUE(g.main.fx_roll1.Visible);
    const int32_t own_y = g.main.fx_roll1.Top;
    // Over the first item of the section's menu: both pieces move there, it is the target.
    const harness::Point first = c.s.item_point(kSection, kTales);
    c.s.move(first.x, first.y);
    c.s.advance(0.2);
    EXPECT_EQ(g.hovered_target, kTales);
    EXPECT_EQ(g.cursor_kind, 1);
    EXPECT_NE(g.main.fx_roll1.Top, own_y);
    // Off the items: back on the card's own item, no target, the default cursor.
    c.s.move(30, 90);
    c.s.advance(0.2);
    EXPECT_EQ(g.hovered_target, -1);
    EXPECT_EQ(g.main.fx_roll1.Top, own_y);
    EXPECT_EQ(g.cursor_kind, 0);
    // A click on the lit pieces while they stand for the card itself opens the card again.
    g.hovered_target = kAncestorCard;
    const int16_t history = g.history_count;
    main_form::fx_roll2_Click(g);
    c.s.advance(1.0);
    EXPECT_EQ(g.current_code, kAncestorCard);
    EXPECT_EQ(g.history_count, history + 1);
    EXPECT_EQ(g.screen_kind, "scheda_testoimg");  // the second piece is no narration button here
    // A click on another item opens it.
    c.s.move(first.x, first.y);
    c.s.click(first.x, first.y);
    c.s.advance(1.5);
    EXPECT_EQ(g.current_code, kTales);
}

TEST(CardsScenario, TextCardHoverLeavesTheHandCursorBehindNoMore) {
    Cards c;
    Guide& g = c.g();
    c.open(kInDepth);
    g.cursor_kind = 1;
    set_cursor_hand(g, g.main);
    g.hovered_target = 12345;
    c.s.move(30, 90);
    c.s.advance(0.2);
    EXPECT_EQ(g.cursor_kind, 0);
    EXPECT_EQ(g.hovered_target, -1);
}

TEST(CardsScenario, ListCardOpensWithItsListAndClosesIt) {
    Cards c;
    Guide& g = c.g();
    c.open(kList);
    EXPECT_EQ(g.screen_kind, "scheda_lista");
    EXPECT_TRUE(ends_with(g.background_path, "musei_lst.bmp"));
    c.main_menu();
    EXPECT_FALSE(g.main.scrollup[1].Visible);
    EXPECT_FALSE(g.main.scrolldown[1].Visible);
}

TEST(CardsScenario, MenuPictureCardLightsItsOwnEntry) {
    Cards c;
    Guide& g = c.g();
    c.open(kMenuPicture);
    EXPECT_EQ(g.screen_kind, "scheda_menu_img");
    EXPECT_TRUE(ends_with(g.background_path, "botteghe_sfd.bmp")) << g.background_path;
    EXPECT_TRUE(g.main.fx_roll2.Visible);
    EXPECT_EQ(g.idle_roll.left, g.main.fx_roll2.Left);
    EXPECT_EQ(g.idle_roll.top, g.main.fx_roll2.Top);
    EXPECT_TRUE(g.main.fx_roll1.Visible);
}

TEST(CardsScenario, MenuPictureCardWithoutAnEntryForItselfShowsNoHighlight) {
    const std::string title = harness::copy_of_demo_title();
    EXPECT_EQ(harness::run_sql(title, "DELETE FROM menu WHERE salto = 507;"), "");
    Cards c(title);
    Guide& g = c.g();
    g.main.fx_roll2.Visible = true;
    c.open(kMenuPicture);
    EXPECT_FALSE(g.main.fx_roll2.Visible);
    EXPECT_EQ(g.idle_roll.width, 0);
}

TEST(CardsScenario, MultiTextRowsOutsideTheFourPanesAreSkipped) {
    const std::string title = harness::copy_of_demo_title();
    EXPECT_EQ(harness::run_sql(title,
                               "INSERT INTO testi_multipli (codice, indice_testo, x, y, l, a) VALUES "
                               "(504, 0, 1, 1, 10, 10), (504, 5, 1, 1, 10, 10), (504, NULL, 1, 1, 10, 10);"),
              "");
    Cards c(title);
    c.open(kFourTexts);
    EXPECT_EQ(c.g().screen_kind, "scheda_testi_multipli");
}

TEST(CardsScenario, VolumeKnobIsClampedAndRoundedHalfToEven) {
    EXPECT_EQ(volume_for_knob_x(331), 5000);
    // (x - 331) x 60000 / 260 + 5000: 13 px give 8000 exactly; 600 px stays inside the player's range.
    EXPECT_EQ(volume_for_knob_x(344), 8000);
    EXPECT_LE(volume_for_knob_x(600), 65535);
    EXPECT_EQ(volume_for_knob_x(600), 65535);
    EXPECT_GE(volume_for_knob_x(100), 0);
}

// Every card kind, closed by the main menu: nothing of it stays on show.
TEST(CardsScenario, EveryCardKindLeavesNothingOnTheNextScreen) {
    struct Case {
        int code;
        const char* kind;
    };
    const Case cases[] = {{kQuotations, "scheda_testoimgcitazioni"},
                          {kNarrated, "scheda_audiotestoimg"},
                          {kDouble, "scheda_doppiotestoimg"},
                          {kList, "scheda_lista"},
                          {kMenuPicture, "scheda_menu_img"},
                          {kIconText, "scheda_testoicone"},
                          {kFourTexts, "scheda_testi_multipli"},
                          {kStripGroup, "scheda_testo_iconeimg"},
                          {kInDepth, "scheda_testoimg"},
                          {kAncestorCard, "scheda_testoimg"}};
    Cards c;
    Guide& g = c.g();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        c.open(k.code);
        ASSERT_EQ(g.screen_kind, k.kind);
        c.main_menu();
        ASSERT_EQ(g.screen_kind, "mainmenu");
        auto& m = g.main;
        for (int n = 0; n < 4; ++n) {
            EXPECT_FALSE(m.testo[n].Visible) << n;
            EXPECT_FALSE(m.scrollup[n].Visible) << n;
            EXPECT_FALSE(m.ascensore[n].Visible) << n;
        }
        EXPECT_FALSE(m.fx_roll2.Visible);
        EXPECT_FALSE(m.icona_app[0].Visible);
        EXPECT_EQ(m.icona_app.count(), 1);
        EXPECT_FALSE(m.didascalia.Visible);
        EXPECT_FALSE(m.didaimg.Visible);
        EXPECT_FALSE(m.didascheda.Visible);
        EXPECT_FALSE(m.numero_img.Visible);
        EXPECT_FALSE(m.scrollnext.Visible);
        EXPECT_FALSE(m.next_scheda.Visible);
        EXPECT_FALSE(m.previous_scheda.Visible);
        EXPECT_EQ(g.keep_mode, keep::nothing);
        EXPECT_EQ(g.text_version, 1);
    }
}
