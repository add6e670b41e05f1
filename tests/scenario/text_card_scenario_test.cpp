#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "harness/scenario.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTwips = 15;

// Stage pixels of a control's corner and size.
struct Box {
    int x, y, w, h;
    bool operator==(const Box&) const = default;
};
Box box_of(const platform::Control& c) {
    return {c.Left / kTwips, c.Top / kTwips, c.Width / kTwips, c.Height / kTwips};
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void run_sql(const std::string& title, const std::string& sql) { EXPECT_EQ(harness::run_sql(title, sql), "") << sql; }

}  // namespace

TEST(TextCardScenario, RomeOpensAsATextCardAndTheMainMenuClosesIt) {
    harness::Scenario s;
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    g.keep_mode = keep::list;  // whatever the caller left, the build ends with 0
    g.card_list_position = 7;

    ASSERT_TRUE(jump_to_code(g, 101));
    s.advance(1.0);
    EXPECT_EQ(g.screen_kind, "scheda_testoimg");
    EXPECT_EQ(g.current_code, 101);
    EXPECT_EQ(g.screen_table[g.current_row].visited, 1);
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_EQ(g.keep_mode, keep::nothing);
    EXPECT_EQ(g.intro_played, 0);
    EXPECT_EQ(g.card_list_position, 0);
    // "testo+img": the parent's page.
    EXPECT_TRUE(ends_with(g.background_path, "citta_sch.bmp")) << g.background_path;

    platform::RichText& pane = g.main.testo[0];
    ASSERT_TRUE(pane.Visible);
    EXPECT_NE(pane.Text().find("Colosseo"), std::string::npos);
    // The pane keeps its right edge and starts right of the card's picture (centred on x 201).
    const Box at = box_of(pane);
    EXPECT_EQ(at.y, 103);
    EXPECT_EQ(at.h, 240);
    EXPECT_EQ(at.x + at.w, 620);
    const Box picture = box_of(g.main.fx_roll1);
    EXPECT_GE(at.x, picture.x + picture.w + 8);
    // All eight command labels respond on a card.
    for (const platform::Control* label : {&g.main.lbl_copia, &g.main.lbl_stampa, &g.main.lbl_indice})
        EXPECT_TRUE(label->Visible);
    // The ordinary card shows no title label, no address and no icon.
    EXPECT_FALSE(g.main.didascheda.Visible);
    EXPECT_FALSE(g.main.didascalia.Visible);
    EXPECT_FALSE(g.main.icona_app[0].Visible);
    const std::string shot = s.screenshot("card");
    EXPECT_TRUE(fs::exists(shot));

    ASSERT_TRUE(open_kind(g, "mainmenu"));
    s.advance(1.0);
    EXPECT_EQ(g.screen_kind, "mainmenu");
    EXPECT_FALSE(pane.Visible);
    EXPECT_FALSE(g.main.fx_roll1.Visible);
}

TEST(TextCardScenario, AKeptTextStaysWhileTheNextCardBuildsAround) {
    harness::Scenario s;
    ASSERT_TRUE(s.start_on(101, 1.0));
    Guide& g = s.g();
    ASSERT_EQ(g.input_ready, 1);

    // As the video handlers open a card in place of the video card: the text on show stays.
    ASSERT_TRUE(jump_to_code(g, 102, {}, [](Guide& gg) { gg.keep_mode = keep::viewer; }));
    s.advance(1.0);
    EXPECT_EQ(g.current_code, 102);
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_EQ(g.keep_mode, keep::nothing);
    EXPECT_TRUE(g.main.testo[0].Visible);
    EXPECT_NE(g.main.testo[0].Text().find("Colosseo"), std::string::npos);

    // The next card without keep_mode loads its own text.
    ASSERT_TRUE(jump_to_code(g, 103));
    s.advance(1.0);
    EXPECT_NE(g.main.testo[0].Text().find("laguna"), std::string::npos);
}

// A card with two child cards and two internet rows, and an ancestor-menu card
// below it, made in a copy of the demo title.
TEST(TextCardScenario, ChildIconsAddressAndAncestorMenuCard) {
    const std::string title = harness::copy_of_demo_title();
    run_sql(title,
            "UPDATE struttura SET tipo='testo+img+approfondimento' WHERE codice=101;"
            "INSERT INTO struttura (codice, prefisso, testo, padre, tipo, scorrimento, ord_indice) VALUES "
            "(1012, 'colosseo', 'Colosseo', 101, 'testo+menupadre', 0, 2),"
            "(1011, 'fori', 'Fori Imperiali', 101, 'testo+sfd', 0, 1);"
            "INSERT INTO internet (codice_menu, indirizzo) VALUES (101, 'https://roma.example'),"
            "(101, 'https://second.example');"
            "INSERT INTO menu (codice_menu, salto, x, y, l, a, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu, "
            "x2_roll, y2_roll, l2_roll, a2_roll, x2_menu, y2_menu) VALUES "
            "(100, 1012, 0, 0, 10, 10, 5, 6, 50, 20, 40, 200, 7, 8, 60, 30, 300, 60);");
    harness::write_bmp(title + "/media/ico_menu/roma_ico.bmp", 12, 10);
    harness::replace_file(title + "/media/text/10121.atx", "<p><b>Colosseo</b></p><p>Anfiteatro Flavio.</p>\n");

    harness::Scenario s(title);
    ASSERT_TRUE(s.start_on(101, 1.0));
    Guide& g = s.g();
    ASSERT_EQ(g.input_ready, 1);
    // One icon per child, in code order, 5 pixels apart from x 378.
    ASSERT_EQ(g.child_icon_count, 2);
    EXPECT_EQ(g.child_icon_codes[1], 1011);
    EXPECT_EQ(g.child_icon_codes[2], 1012);
    EXPECT_EQ(box_of(g.main.icona_app[1]), (Box{378, 78, 12, 10}));
    EXPECT_EQ(box_of(g.main.icona_app[2]), (Box{395, 78, 12, 10}));
    EXPECT_TRUE(g.main.icona_app[2].Visible);
    // The first address, in its caption.
    EXPECT_TRUE(g.main.didascalia.Visible);
    EXPECT_EQ(g.main.didascalia.Caption, "Indirizzo internet: https://roma.example");
    EXPECT_EQ(g.main.didascalia.Left / kTwips, 180);
    EXPECT_EQ(g.main.didascalia.Top / kTwips, 400);

    // "testo+menupadre": the grandparent's page and its entry for the card lit from its two sheets.
    ASSERT_TRUE(jump_to_code(g, 1012));
    s.advance(1.0);
    EXPECT_FALSE(g.main.icona_app.exists(1));  // the icons went with the card that loaded them
    EXPECT_FALSE(g.main.icona_app.exists(2));
    EXPECT_EQ(g.child_icon_count, 0);
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_TRUE(ends_with(g.background_path, "citta_sfd.bmp")) << g.background_path;  // ".jpg" missing: ".bmp"
    EXPECT_EQ(g.screen_table[g.target_row].codice, 100);
    EXPECT_EQ(g.hovered_target, 101);
    EXPECT_EQ(g.main.didascheda.Caption, "Colosseo");
    EXPECT_TRUE(g.main.didascheda.Visible);
    EXPECT_EQ(box_of(g.main.didascheda), (Box{243, 120, 320, 40}));
    EXPECT_EQ(box_of(g.main.fx_roll1), (Box{40, 200, 50, 20}));
    EXPECT_EQ(g.main.fx_roll1.SourceX, 5);
    EXPECT_EQ(g.main.fx_roll1.SourceY, 6);
    EXPECT_EQ(box_of(g.main.fx_roll2), (Box{300, 60, 60, 30}));
    EXPECT_EQ(g.main.fx_roll2.SourceY, 8);
    EXPECT_EQ(g.Data2.Fields("salto").int32(), 1012);  // the card's own entry is the current row
    EXPECT_EQ(box_of(g.main.testo[0]), (Box{240, 160, 330, 275}));
    EXPECT_NE(g.main.testo[0].Text().find("Anfiteatro"), std::string::npos);
    EXPECT_FALSE(g.main.didascalia.Visible);  // no address on an ancestor-menu card

    ASSERT_TRUE(open_kind(g, "mainmenu"));
    s.advance(1.0);
    EXPECT_FALSE(g.main.didascheda.Visible);
    EXPECT_EQ(g.main.didascheda.Caption, "");
    EXPECT_FALSE(g.main.fx_roll1.Visible);
    EXPECT_FALSE(g.main.fx_roll2.Visible);
    EXPECT_FALSE(g.main.testo[0].Visible);
}

// "testo+menupadre" whose grandparent is the main menu: no menu can be named.
// The card shows its parent's page, its title and its text.
TEST(TextCardScenario, AnAncestorMenuCardWithoutItsAncestorStillShowsItsText) {
    harness::Scenario s;
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    g.screen_table[find_screen_row(g, 101)].tipo = "testo+menupadre";
    ASSERT_TRUE(jump_to_code(g, 101));
    s.advance(1.0);
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_TRUE(ends_with(g.background_path, "citta_sch.bmp")) << g.background_path;
    EXPECT_EQ(g.main.didascheda.Caption, "Roma");
    EXPECT_TRUE(g.main.testo[0].Visible);
    EXPECT_FALSE(g.main.fx_roll1.Visible);
}
