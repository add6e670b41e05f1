/*
 * Tests the start-up loaders that fill the guide's screen table, index text codes and entries,
 * colours, command-label positions and music playlist from a title's database. Each test writes a
 * database from SQL into a temporary folder, opens it the way start-up does, and runs the four
 * loaders in a fixed order. It then checks the filled fields and what was written on standard
 * error. The cases cover null cells, rounding, bad rows that stop a loader, the 601-row limits, a
 * missing database or table, and the demo database.
 */
#include "startup/loaders.h"

#include <gtest/gtest.h>

#include "app/wired_guide.h"
#include "make-demo-title/demo_database.h"
#include "unit/db_fixture.h"

namespace {

// Each test gets its own temporary folder and headless guide, so the fixed-size tables start
// zeroed and earlier tests leave nothing behind.
struct LoadersTest : ::testing::Test {
    TempDir dir;
    platform::Runtime rt{{.headless = true}};
    WiredGuide g{rt};

    // Opens a database made of the schema and `sql` the way start-up does.
    void open(const std::string& sql, bool with_schema = true) {
        ASSERT_TRUE(make_fixture_db(dir.file("guida.mdb"), sql, with_schema));
        g.data_folder = dir.path.string() + "/";
        g.database_name = "guida";
        open_database(g);
    }
    // Runs the four loaders and returns what they wrote on standard error.
    std::string load_all() {
        ::testing::internal::CaptureStderr();
        // This loader also fills index_text_codes, so a failure in struttura leaves those codes at
        // 0, as the bad-row and limit tests show.
        load_screen_table(g);
        load_colours_and_toolbar(g);
        load_index_entries(g);
        load_music_playlist(g);
        return ::testing::internal::GetCapturedStderr();
    }
};

// codice_testo, tendina and immagine are pasted into the SQL as given, so a caller passes a
// number, "NULL" or a quoted text such as "'abc'"; voce is 'voce <salto>', with indent 1, padre 7
// and posizione 2 in every row.
std::string indice_row(int contatore, const std::string& codice_testo, const std::string& tendina, int salto,
                       const std::string& immagine = "0", const std::string& figli = "NULL") {
    return "insert into indice (contatore, codice_testo, tendina, voce, indent, salto, padre, posizione, figli, "
           "immagini, immagine) values (" +
           std::to_string(contatore) + ", " + codice_testo + ", " + tendina + ", 'voce " + std::to_string(salto) +
           "', 1, " + std::to_string(salto) + ", 7, 2, " + figli + ", NULL, " + immagine + ");";
}

}  // namespace

TEST_F(LoadersTest, ScreenTableAndIndexTextCodes) {
    open(
        "insert into struttura values (10, 'roma', 'Roma', 0, 'testo+img', 1, 1);"
        "insert into struttura values (11, NULL, NULL, NULL, NULL, NULL, NULL);"
        "insert into struttura values (12, 'x', 'X', 10.5, 'menu', 0, 0);" +
        indice_row(3, "111", "1", 11) + indice_row(1, "9999", "1", 12) + indice_row(2, "99999", "1", 13));
    EXPECT_EQ(load_all(), "");
    EXPECT_EQ(g.screen_table[0].codice, 10);
    EXPECT_EQ(g.screen_table[0].prefisso, "roma");
    EXPECT_EQ(g.screen_table[0].tipo, "testo+img");
    EXPECT_EQ(g.screen_table[1].codice, 11);  // Nulls leave empty texts and 0
    EXPECT_EQ(g.screen_table[1].prefisso, "");
    EXPECT_EQ(g.screen_table[1].tipo, "");
    EXPECT_EQ(g.screen_table[1].padre, 0);
    EXPECT_EQ(g.screen_table[2].padre, 10);  // 10.5 -> 10, halves to even
    // A zero codice marks the first unused slot after the three rows read.
    EXPECT_EQ(g.screen_table[3].codice, 0);
    // Every index row in contatore order, the special texts too; only the third is an entry.
    EXPECT_EQ(g.index_text_codes[0], 9999);
    EXPECT_EQ(g.index_text_codes[1], 99999);
    EXPECT_EQ(g.index_text_codes[2], 111);
    // index_entry_last is the index of the last entry, so 0 means one entry and -1 none; 9999 and
    // 99999 are kept as text codes but do not become entries.
    EXPECT_EQ(g.index_entry_last, 0);
    EXPECT_EQ(g.index_entries[0].salto, 11);
}

TEST_F(LoadersTest, BadRowsStopTheirLoaderAndKeepWhatWasRead) {
    // The bad rows are a null codice in struttura, ordine 13 in musica, a null value for
    // g_tit_scheda and a text codice_testo in indice.
    open(
        "insert into struttura (codice, prefisso) values (1, 'a');"
        "insert into struttura (codice, prefisso) values (NULL, 'b');"
        "insert into struttura (codice, prefisso) values (3, 'c');"
        "insert into musica (ordine, codice) values (1, 4);"
        "insert into musica (ordine, codice) values (13, 5);"
        "insert into musica (ordine, codice) values (2, 6);"
        "insert into parametri values ('r_tit_scheda', '200');"
        "insert into parametri values ('g_tit_scheda', NULL);" +
        indice_row(1, "'abc'", "1", 5));
    std::string err = load_all();
    EXPECT_EQ(g.screen_table[0].prefisso, "a");
    EXPECT_EQ(g.screen_table[1].prefisso, "");  // the failing row and the rest are skipped
    EXPECT_EQ(g.screen_table[2].codice, 0);
    EXPECT_EQ(g.index_text_codes[0], 0);  // the text codes of the same loader are not loaded
    EXPECT_EQ(g.colour_card_title, 0);    // the colours are composed after the rows: skipped too
    EXPECT_EQ(g.index_entry_last, -1);
    // The row with ordine 13 stops this loader, so ordine 1 is kept, ordine 2 after it leaves
    // playlist[2] at 0, and the length stays 8.
    EXPECT_EQ(g.playlist[1], 4);
    EXPECT_EQ(g.playlist[2], 0);
    EXPECT_EQ(g.playlist_length, 8);
    // Each message names the table and the 1-based number of the row that stopped it.
    for (const char* line :
         {"table struttura, row 2", "table parametri, row 2", "table indice, row 1", "table musica, row 2"})
        EXPECT_NE(err.find(line), std::string::npos) << line << " in:\n" << err;
}

TEST_F(LoadersTest, IndexEntries) {
    open(indice_row(1, "11", "1", 11, "1", "1") + indice_row(2, "12", "0", 12) + indice_row(3, "13", "NULL", 13) +
         indice_row(4, "NULL", "1", 14) + indice_row(5, "15", "1", 15, "2") + indice_row(6, "9999", "1", 16) +
         indice_row(7, "99999", "1", 17) + indice_row(8, "18", "1.0", 18, "NULL"));
    ::testing::internal::CaptureStderr();
    load_index_entries(g);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(g.index_entry_last, 2);
    EXPECT_EQ(g.index_entries[0].salto, 11);
    EXPECT_EQ(g.index_entries[0].immagine, 1);
    EXPECT_EQ(g.index_entries[0].figli, 1);
    EXPECT_EQ(g.index_entries[0].voce, "voce 11");
    EXPECT_EQ(g.index_entries[0].padre, 7);
    EXPECT_EQ(g.index_entries[0].posizione, 2);
    EXPECT_EQ(g.index_entries[0].indent, 1);
    EXPECT_EQ(g.index_entries[1].salto, 15);
    EXPECT_EQ(g.index_entries[1].immagine, 0);  // only 1 counts
    EXPECT_EQ(g.index_entries[1].figli, 0);     // Null gives 0
    EXPECT_EQ(g.index_entries[2].salto, 18);
}

TEST_F(LoadersTest, TableLimitsOf601Rows) {
    // 602 rows go into both tables; 601 fit, at indices 0 to 600.
    std::string sql;
    for (int i = 1; i <= 602; ++i) {
        sql += "insert into struttura (codice) values (" + std::to_string(i) + ");";
        sql += indice_row(i, std::to_string(i), "1", i);
    }
    open(sql);
    std::string err = load_all();
    EXPECT_EQ(g.screen_table[600].codice, 601);
    EXPECT_EQ(g.index_text_codes[0], 0);  // not loaded after the screen table overflowed
    EXPECT_EQ(g.index_entry_last, 600);   // 601 entries kept, the 602nd refused
    EXPECT_EQ(g.index_entries[600].salto, 601);
    EXPECT_NE(err.find("table struttura, row 602"), std::string::npos) << err;
    EXPECT_NE(err.find("table indice, row 602"), std::string::npos) << err;
}

TEST_F(LoadersTest, ColoursAndCommandLabels) {
    // These stage offsets are added to every label and line position, which is why lbl_uscita,
    // with no parameters, still sits at 2880.
    g.stage_left = 2880;
    g.stage_top = 2160;
    open(
        "insert into parametri values ('r_tit_scheda', '200');"
        "insert into parametri values ('r_tendina_attiva', '12.5');"
        "insert into parametri values ('g_tendina_attiva', '13.5 punti');"
        "insert into parametri values ('b_tendina_attiva', 'blu');"
        "insert into parametri values ('r_novisto', '10');"
        "insert into parametri values ('r_novisto', '20');"
        "insert into parametri values ('b_ipervisto', '300');"
        "insert into parametri values ('altro', NULL);"
        "insert into parametri values (NULL, NULL);"
        "insert into parametri values ('x1_aiuto', '100');"
        "insert into parametri values ('x2_aiuto', 140);");
    EXPECT_EQ(load_all(), "");
    EXPECT_EQ(g.colour_card_title, 200.0);  // RGB(200, 0, 0)
    // '12.5' reads 12 and '13.5 punti' reads 14, halves going to the even number and the trailing
    // text ignored; 'blu' reads 0, so blue adds nothing.
    EXPECT_EQ(g.colour_curtain_hover, 12.0 + 256 * 14);
    EXPECT_EQ(g.colour_not_seen, 20.0);  // the later row wins
    // 300 is held to 255, which lands in the blue byte as 255 * 65536.
    EXPECT_EQ(g.colour_link_visited, 255.0 * 65536);
    EXPECT_EQ(g.colour_index, 0.0);
    const auto& l = g.main.lbl_aiuto;
    // Positions are given in pixels and stored as twips (times 15) plus the stage offset; Left
    // comes from x1 = 100 and Width from x2 - x1 = 140 - 100 = 40, while Top 460 and Height 12
    // come from no parameter in this database.
    EXPECT_EQ(l.Left, 100 * 15 + 2880);
    EXPECT_EQ(l.Top, 460 * 15 + 2160);
    EXPECT_EQ(l.Width, 40 * 15);
    EXPECT_EQ(l.Height, 12 * 15);
    EXPECT_EQ(g.main.lbl_uscita.Left, 2880);  // missing names read 0
    EXPECT_EQ(g.main.lbl_uscita.Width, 0);
    EXPECT_EQ(g.main.Line2.Y1, 476 * 15 + 2160);
    EXPECT_EQ(g.main.Line2.Y2, 476 * 15 + 2160);
}

TEST_F(LoadersTest, AReversedLabelSpanLeavesTheOtherLabelsAndTheUnderlinePlaced) {
    // x2_aiuto is missing (0), so aiuto's span is reversed; the labels after it
    // and the underline are placed all the same.
    open(
        "insert into parametri values ('x1_aiuto', '100');"
        "insert into parametri values ('x1_uscita', '570');"
        "insert into parametri values ('x2_uscita', '625');");
    std::string err = load_all();
    // The message names the missing x2_aiuto, and Width is set to 0 instead of the negative span 0
    // - 100.
    EXPECT_NE(err.find("x2_aiuto"), std::string::npos) << err;
    EXPECT_EQ(g.main.lbl_aiuto.Left, 100 * 15);
    EXPECT_EQ(g.main.lbl_aiuto.Width, 0);  // no click zone
    EXPECT_EQ(g.main.lbl_uscita.Left, 570 * 15);
    // 625 - 570 = 55 pixels.
    EXPECT_EQ(g.main.lbl_uscita.Width, 55 * 15);
    EXPECT_EQ(g.main.lbl_uscita.Top, 460 * 15);
    EXPECT_EQ(g.main.Line2.Y1, 476 * 15);
}

TEST_F(LoadersTest, WithoutADatabaseOrATableStartUpGoesOn) {
    g.data_folder = dir.path.string() + "/";
    g.database_name = "none";
    // No file has this name, yet the loaders still run and leave their defaults: no screen code,
    // no index entry (-1) and a playlist length of 8.
    open_database(g);
    std::string err = load_all();
    EXPECT_EQ(g.screen_table[0].codice, 0);
    EXPECT_EQ(g.index_entry_last, -1);
    EXPECT_EQ(g.playlist_length, 8);
    EXPECT_NE(err.find("table musica cannot be read"), std::string::npos) << err;

    // Without the schema the database holds only musica, so struttura is reported unreadable while
    // the playlist still loads.
    open("create table musica (ordine integer, codice integer); insert into musica values (3, 9);", false);
    err = load_all();
    EXPECT_EQ(g.playlist[3], 9);
    EXPECT_NE(err.find("table struttura cannot be read"), std::string::npos) << err;
}

TEST_F(LoadersTest, DemoDatabaseLoadsWithoutASkippedRow) {
    std::string error;
    ASSERT_TRUE(demo::write_demo_database(dir.file("guida.mdb"), error)) << error;
    g.data_folder = dir.path.string() + "/";
    g.database_name = "guida";
    open_database(g);
    EXPECT_EQ(load_all(), "");
    EXPECT_EQ(g.screen_table[0].codice, demo::demo_screens()[0].codice);
    // The slot just after the last demo screen is empty, so every demo screen was read and nothing
    // more.
    EXPECT_EQ(g.screen_table[demo::demo_screens().size()].codice, 0);
    EXPECT_GT(g.index_entry_last, 4);
    EXPECT_NE(g.colour_card_title, 0);
    EXPECT_GT(g.main.lbl_uscita.Width, 0);
    // The demo fills every playlist slot from 1 to 8.
    for (int i = 1; i <= 8; ++i) EXPECT_NE(g.playlist[i], 0) << i;
}
