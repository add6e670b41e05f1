// Text cards built from their layout keys: the video and narration icons
// beside the text, and the cards that stand on the page of an ancestor three
// or four levels up.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "harness/scenario.h"

TEST(TextCardBuildGuard, TheVideoIconReopensTheCardAsVideoAndTheNarrationIconPlaysIt) {
    struct Case {
        const char* what;
        int code;
        int32_t target_after_move;  // -5: left as it was
        const char* kind_after_click;
        const char* sound_after_click;
    } cases[] = {
        {"video icon", 101, -5, "scheda_videoaudiotestoimg", ""},
        {"narration icon", 102, 0, "scheda_testoimg", "firenze.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = harness::copy_of_demo_title();
        ASSERT_EQ(harness::run_sql(dir,
                                   "update struttura set tipo='videoaudioicona+testo+img' where codice=101;"
                                   "update struttura set tipo='testo+img+audioicona' where codice=102"),
                  "");
        harness::Scenario s(dir);
        ASSERT_TRUE(s.start_on(c.code, 1.0));
        Guide& g = s.g();
        ASSERT_EQ(g.screen_kind, "scheda_testoimg");
        const platform::ImageBox& icon = g.main.icona_app[0];
        ASSERT_TRUE(icon.Visible);
        EXPECT_EQ(icon.Left, g.stage_left + 378 * g.twips_per_pixel_x);
        EXPECT_EQ(icon.Top, g.stage_top + 84 * g.twips_per_pixel_y);
        const std::string text = g.main.testo[0].Text();
        ASSERT_FALSE(text.empty());
        // The card's text file changed on disk: a card that read it again would show the change.
        harness::replace_file(dir + "/media/text/" + std::to_string(c.code * 10 + 1) + ".atx",
                              "<p>Un altro testo.</p>\n");

        g.hovered_target = -5;
        g.cursor_kind = 0;
        const harness::Point on_icon = harness::inside(g, icon, 3, 3);
        s.move(on_icon);
        EXPECT_EQ(g.cursor_kind, 1);
        EXPECT_EQ(g.hovered_target, c.target_after_move);

        const int16_t history = g.history_count;
        s.click(on_icon);
        s.advance(0.5);
        EXPECT_EQ(g.screen_kind, c.kind_after_click);
        EXPECT_EQ(g.current_code, c.code);
        EXPECT_EQ(g.history_count, history);
        EXPECT_EQ(g.keep_mode, keep::nothing);
        EXPECT_EQ(g.main.testo[0].Text(), text) << "the card's text stays";
        if (*c.sound_after_click) {
            EXPECT_TRUE(g.main.SoundPlayer1.FileName.ends_with(c.sound_after_click)) << g.main.SoundPlayer1.FileName;
        }
    }
}

// A card below "Lungo il fiume" (994, under 990, 970, 900) on the page of its
// great-grandparent or of that one's parent: the parent's card page, and the
// items of the ancestor's menu answering the pointer.
TEST(TextCardBuildGuard, ACardStandsOnThePageOfTheAncestorItsKeyNames) {
    struct Case {
        const char* key;
        int menu;
    } cases[] = {
        {"testo+menunonno", 970},
        {"testo+menubisnonno", 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string dir = harness::copy_of_demo_title();
        ASSERT_EQ(harness::run_sql(dir, std::string("insert into struttura (codice, prefisso, testo, padre, tipo, "
                                                    "scorrimento, ord_indice) values (9947, 'tevere', 'Sul fiume', "
                                                    "994, '") +
                                            c.key + "', 0, 9)"),
                  "");
        // The card page of its parent, which the demo leaves out.
        std::ifstream page(dir + "/media/sfondi/fiume_sfd.bmp", std::ios::binary);
        harness::replace_file(dir + "/media/sfondi/fiume_sch.bmp",
                              std::string(std::istreambuf_iterator<char>(page), {}));
        harness::Scenario s(dir);
        ASSERT_TRUE(s.start_on(9947, 1.0));
        Guide& g = s.g();
        ASSERT_EQ(g.screen_kind, "scheda_testoimg");
        EXPECT_NE(g.background_path.find("fiume_sch"), std::string::npos) << g.background_path;
        // The page's items answer the pointer.
        const int item = harness::menu_targets(dir, c.menu).front();
        s.move(harness::bare_point(s));
        const harness::Rect r = s.item_rect(c.menu, item);
        s.move(r.x + r.l - 6, r.y + r.a / 2);  // right of the text pane
        EXPECT_EQ(g.hovered_target, item);
    }
}
