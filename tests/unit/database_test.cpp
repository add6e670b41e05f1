/*
 * Checks the read-only record set over a SQLite file built for each test. The checks cover cursor
 * moves, row counts, natural order, joins, aggregates, FindFirst criteria, NULL handling, refused
 * writes, and what missing or broken files give. DatabaseTest builds the database from kFixture,
 * opens the record set, and hands each test a positioned cursor. Tests drive it only through
 * query, then MoveFirst, MoveNext or MoveLast, or FindFirst, reading fields as they go. The
 * standalone tests cover sql_num, translate_query, bad database files and the rounding of Value.
 */
#include "platform/database.h"

#include <gtest/gtest.h>

#include <fstream>

#include "unit/db_fixture.h"

using platform::RecordSet;
using platform::sql_num;

namespace {

// Menus 0 and 5 with rows inserted out of key order, icons of menu 5 with map
// regions and caption boxes.
const char* kFixture = R"(
insert into menu (codice_menu, salto, x, y, l, a, x_dida) values (5, 30, 10, 10, 50, 20, 100);
insert into menu (codice_menu, salto, x, y, l, a, x_dida) values (0, 12, 0, 0, 10, 10, NULL);
insert into menu (codice_menu, salto, x, y, l, a, x_dida) values (5, 10, 60, 10, 50, 20, 120);
insert into menu (codice_menu, salto, x, y, l, a, x_dida) values (5, 20, 110, 10, 50, 20, 140);
insert into menu (codice_menu, salto, x, y, l, a, x_dida) values (5, -100, 300, 400, 20, 20, NULL);
insert into menu_icone (codice_menu, salto, x, y, l, a, ordine, animazione) values (5, 51, 100, 200, 40, 40, 2, 1);
insert into menu_icone (codice_menu, salto, x, y, l, a, ordine, animazione) values (5, 52, 200, 250, 40, 40, 3, 0);
insert into menu_icone (codice_menu, salto, x, y, l, a, ordine, animazione) values (5, 53, 300, 220, 40, 40, 1, 1);
insert into menu_icone (codice_menu, salto, x, y, l, a, ordine, animazione) values (6, 51, 1, 1, 1, 1, 1, 1);
insert into regioni (codice_menu, hid, salto, x_roll, y_roll) values (5, 7, 52, 11, 12);
insert into regioni (codice_menu, hid, salto, x_roll, y_roll) values (5, 3, 51, 21, 22);
insert into posizioni_didascalie (codice_menu, codice_salto, x_dida, y_dida, l_dida, a_dida) values (5, 53, 1, 2, 3, 4);
insert into posizioni_didascalie (codice_menu, codice_salto, x_dida, y_dida, l_dida, a_dida) values (6, 51, 9, 9, 9, 9);
insert into video_nilo (frame, salto) values (300, 41);
insert into video_nilo (frame, salto) values (100, 40);
)";

// Each test gets its own temporary folder and a fresh guida.mdb filled from kFixture, so no test
// sees another's cursor or rows.
struct DatabaseTest : ::testing::Test {
    TempDir dir;
    RecordSet rs;
    void SetUp() override {
        // The file must exist before Open, and Open must succeed before any query; a failed Open
        // stops the test with the record set's error text.
        ASSERT_TRUE(make_fixture_db(dir.file("guida.mdb"), kFixture));
        rs.DatabaseName = dir.file("guida.mdb");
        ASSERT_TRUE(rs.Open()) << rs.error();
    }
    // Walks the current result from the first row and collects one integer column in cursor order.
    // It leaves the cursor at Eof, so a test that reads fields afterwards must call MoveFirst
    // again.
    std::vector<int> walk(const char* field) {
        std::vector<int> out;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out.push_back(rs.Fields(field).int32());
        return out;
    }
};

}  // namespace

TEST(Database, SqlNumbersCarryTheBlankOfTheSignedForm) {
    // A non-negative number gets a leading blank where a minus sign would go, so "padre=" +
    // sql_num(314) gives "padre= 314". A negative number such as -1 has no blank.
    EXPECT_EQ("padre=" + sql_num(314), "padre= 314");
    EXPECT_EQ(sql_num(0), " 0");
    EXPECT_EQ(sql_num(-1), "-1");
    // A bare table name is widened into a query for all of that table's rows.
    EXPECT_EQ(platform::translate_query("struttura"), "select * from struttura");
}

TEST_F(DatabaseTest, EmptyResultAndRowCounts) {
    // Menu 99 has no rows. The cursor starts at Eof, the count is 0, and any field reads as NULL.
    ASSERT_TRUE(rs.query("select * from menu where codice_menu=" + sql_num(99)));
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_TRUE(rs.Fields("salto").is_null());
    rs.MoveLast();  // nothing on an empty result
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());

    ASSERT_TRUE(rs.query("select * from menu where codice_menu=" + sql_num(5)));
    EXPECT_FALSE(rs.Eof());
    // Right after the query only a non-zero count is promised. The full count of 4 is checked only
    // after MoveLast has reached the end.
    EXPECT_GT(rs.RecordCount(), 0);  // right after the query: not 0
    rs.MoveLast();
    EXPECT_EQ(rs.RecordCount(), 4);
    // MoveLast lands on the last row inserted for menu 5 (salto -100), not on the largest key.
    EXPECT_EQ(rs.Fields("salto").int32(), -100);
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
}

TEST_F(DatabaseTest, NaturalOrderAndOrderBy) {
    ASSERT_TRUE(rs.query("select * from menu where codice_menu=" + sql_num(5)));
    // No order by is given, so rows come back in insertion order, 30, 10, 20, -100, and not sorted
    // by salto.
    EXPECT_EQ(walk("salto"), (std::vector<int>{30, 10, 20, -100}));  // table order, no sort
    ASSERT_TRUE(rs.query("menu"));
    // The bare name "menu" returns all five rows, menu 0's row among them, in the order they were
    // inserted.
    EXPECT_EQ(walk("salto"), (std::vector<int>{30, 12, 10, 20, -100}));
    ASSERT_TRUE(rs.query("select * from menu_icone where codice_menu=" + sql_num(5) + " order by ordine desc"));
    EXPECT_EQ(walk("ordine"), (std::vector<int>{3, 2, 1}));
    ASSERT_TRUE(rs.query("select * from video_nilo order by frame"));
    // The column is stored as "frame" but read as "Frame".
    EXPECT_EQ(walk("Frame"), (std::vector<int>{100, 300}));  // names match without regard to case
    ASSERT_TRUE(rs.query("select * from menu where (codice_menu=" + sql_num(5) + " or  codice_menu=" + sql_num(0) +
                         ") and salto<>" + sql_num(10)));
    // salto<>10 drops only menu 5's row with salto 10. Menu 0's row with salto 12 stays, in its
    // insertion place.
    EXPECT_EQ(walk("salto"), (std::vector<int>{30, 12, 20, -100}));
}

TEST_F(DatabaseTest, AggregatesWithAlias) {
    ASSERT_TRUE(rs.query("SELECT Max(menu_icone.y) AS MaxOfUnico FROM menu_icone where codice_menu=" + sql_num(5) +
                         " and animazione=1"));
    // Menu 5's icons with animazione=1 are those with salto 51 (y 200) and 53 (y 220), so the
    // maximum is 220.
    EXPECT_EQ(rs.Fields("MaxOfUnico").int32(), 220);
    // No icon belongs to menu 77. The aggregate still yields one row, and its alias reads as NULL.
    ASSERT_TRUE(rs.query("SELECT Max(menu_icone.y) AS MaxOfUnico FROM menu_icone where codice_menu=" + sql_num(77)));
    EXPECT_TRUE(rs.Fields("MaxOfUnico").is_null());
}

TEST_F(DatabaseTest, JoinsNameSharedFieldsAfterTheirTables) {
    ASSERT_TRUE(
        rs.query("select * from menu_icone INNER JOIN regioni ON (menu_icone.salto = regioni.salto) where "
                 "menu_icone.codice_menu=" +
                 sql_num(5)));
    // Rows in the order of menu_icone; shared names read as "table.field".
    EXPECT_EQ(walk("menu_icone.salto"), (std::vector<int>{51, 52}));
    // Rows follow menu_icone's order, so the first joined row is icon 51 with region hid 3. Region
    // 7 pairs with icon 52.
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields("hid").int32(), 3);
    EXPECT_EQ(rs.Fields("regioni.salto").int32(), 51);
    EXPECT_EQ(rs.Fields("x").int32(), 100);
    EXPECT_EQ(rs.Fields("x_roll").int32(), 21);
    // salto appears in both tables, so the bare name is dropped and only the qualified
    // "table.salto" forms can be read.
    EXPECT_FALSE(rs.has_field("salto"));

    ASSERT_TRUE(rs.query(
        "select * from menu_icone INNER JOIN posizioni_didascalie ON (menu_icone.salto = "
        "posizioni_didascalie.codice_salto) AND (menu_icone.codice_menu = posizioni_didascalie.codice_menu) where "
        "menu_icone.codice_menu=" +
        sql_num(5)));
    // Only icon 53 of menu 5 has a caption row with the same menu. The caption row for menu 6 is
    // excluded by the where clause.
    EXPECT_EQ(rs.row_count(), 1u);
    EXPECT_EQ(rs.Fields("salto").int32(), 53);  // only menu_icone has salto here
    EXPECT_EQ(rs.Fields("menu_icone.codice_menu").int32(), 5);
    EXPECT_EQ(rs.Fields("a_dida").int32(), 4);
}

TEST_F(DatabaseTest, FindFirstHitAndMiss) {
    ASSERT_TRUE(rs.query("select * from menu where codice_menu=" + sql_num(5)));
    rs.MoveNext();
    // The cursor has moved to the second row, yet the search still starts at the first row and
    // stops on salto 20 (x 110).
    rs.FindFirst("salto=" + sql_num(20));  // from the first row, whatever is current
    EXPECT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.Fields("x").int32(), 110);
    rs.FindFirst("salto=" + sql_num(-100));
    EXPECT_EQ(rs.Fields("y").int32(), 400);
    // The first row already passes: salto 30 > 15 and x 10 < 100. So the OR branch naming salto 10
    // is never reached.
    rs.FindFirst("(salto>" + sql_num(15) + " AND x<" + sql_num(100) + ") OR salto=" + sql_num(10));
    EXPECT_EQ(rs.Fields("salto").int32(), 30);
    // Row one fails on salto=30. Row two has salto 10 and x_dida 120 > 0, so it is the first
    // match.
    rs.FindFirst("NOT salto=" + sql_num(30) + " and x_dida>" + sql_num(0));
    EXPECT_EQ(rs.Fields("salto").int32(), 10);

    rs.FindFirst("salto=" + sql_num(999));
    EXPECT_TRUE(rs.NoMatch());
    // A miss leaves the cursor at Eof. Fields then read as NULL, and their integer form is 0.
    EXPECT_TRUE(rs.Eof());
    EXPECT_TRUE(rs.Fields("salto").is_null());
    EXPECT_EQ(rs.Fields("x").int32(), 0);
    rs.FindFirst("nofield=" + sql_num(1));  // a criterion that cannot be read is a miss
    EXPECT_TRUE(rs.NoMatch());
    // An unknown field spoils the whole criterion, even beside a part that holds.
    rs.FindFirst("salto=" + sql_num(30) + " OR nofield=" + sql_num(1));
    EXPECT_TRUE(rs.NoMatch());
    // MoveFirst after a miss brings the cursor back to the first row.
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields("salto").int32(), 30);
}

TEST_F(DatabaseTest, NullFields) {
    ASSERT_TRUE(rs.query("select * from menu where codice_menu=" + sql_num(0)));
    EXPECT_TRUE(rs.Fields("x_dida").is_null());
    // Converting NULL fails rather than giving 0, while str() turns NULL into the empty string.
    EXPECT_FALSE(rs.Fields("x_dida").try_int16());
    EXPECT_EQ(rs.Fields("x_dida").str(), "");
    EXPECT_TRUE(rs.Fields("x2_roll").is_null());
    EXPECT_TRUE(rs.Fields("no_such_field").is_null());
}

TEST_F(DatabaseTest, TheDatabaseIsReadOnly) {
    // A write statement is refused with an error text, and the count afterwards shows the table
    // still holds all five fixture rows.
    EXPECT_FALSE(rs.query("delete from menu"));
    EXPECT_FALSE(rs.error().empty());
    ASSERT_TRUE(rs.query("menu"));
    rs.MoveLast();
    EXPECT_EQ(rs.RecordCount(), 5);
}

TEST(Database, MissingCorruptOrIncompleteDatabasesGiveEmptyResults) {
    TempDir dir;
    RecordSet rs;
    rs.DatabaseName = dir.file("none.mdb");
    // A file that does not exist fails to open. Later queries fail too and leave the cursor at
    // Eof.
    EXPECT_FALSE(rs.Open());
    EXPECT_FALSE(rs.query("struttura"));
    EXPECT_TRUE(rs.Eof());

    {
        std::ofstream out(dir.file("bad.mdb"), std::ios::binary);
        // 4096 bytes of 'x' are not a database file. Open's result is ignored here, and the query
        // must fail without rows.
        out << std::string(4096, 'x');
    }
    rs.DatabaseName = dir.file("bad.mdb");
    rs.Open();
    EXPECT_FALSE(rs.query("struttura"));
    EXPECT_TRUE(rs.Eof());
    EXPECT_TRUE(rs.Fields("codice").is_null());

    // The file is a valid database with no schema tables, so Open succeeds. A query on struttura
    // fails, and its error names the missing table.
    ASSERT_TRUE(make_fixture_db(dir.file("empty.mdb"), "select 1", false));
    rs.DatabaseName = dir.file("empty.mdb");
    ASSERT_TRUE(rs.Open());
    EXPECT_FALSE(rs.query("struttura"));
    EXPECT_NE(rs.error().find("struttura"), std::string::npos);
}

TEST(Database, ValuesConvertToTheNearestWholeNumber) {
    using platform::Value;
    // Halves round to the even neighbour: 12.5 gives 12, 13.5 gives 14, and -0.5 gives 0.
    EXPECT_EQ(Value::real(12.5).int16(), 12);
    EXPECT_EQ(Value::real(13.5).int16(), 14);
    EXPECT_EQ(Value::real(-0.5).int16(), 0);
    // Text is trimmed before parsing, so " 42 " reads as 42, while "abc" fails.
    EXPECT_EQ(Value::text(" 42 ").int32(), 42);
    EXPECT_FALSE(Value::text("abc").try_int32());
    // 40000 is above the 16-bit maximum of 32767, so the 16-bit conversion fails. The 32-bit one
    // holds 99999.
    EXPECT_FALSE(Value::integer(40000).try_int16());
    EXPECT_EQ(Value::integer(99999).int32(), 99999);
    // A whole real is printed without a decimal part.
    EXPECT_EQ(Value::real(3.0).str(), "3");
}
