#include "../../tools/make-demo-title/demo_title.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "platform/tree_list.h"
#include "text/search_core.h"
#include "unit/controls_fixture.h"

namespace {

namespace fs = std::filesystem;

struct IndexRow {
    int64_t codice_testo;
    int indent;
    int32_t salto;
    std::string voce;
};

class DemoIndexTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/demo_index_testXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = new std::string(tmpl);
        std::string error;
        ASSERT_TRUE(demo::make_demo_title(*dir_, error)) << error;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(*dir_, ec);
        delete dir_;
    }
    static std::vector<IndexRow> index_rows() {
        std::vector<IndexRow> rows;
        sqlite3* db = nullptr;
        sqlite3_open_v2((*dir_ + "/data/guida.mdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select codice_testo, indent, salto, voce from indice order by contatore", -1, &st,
                           nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int(st, 1), sqlite3_column_int(st, 2),
                            reinterpret_cast<const char*>(sqlite3_column_text(st, 3))});
        sqlite3_finalize(st);
        sqlite3_close(db);
        return rows;
    }
    static std::string media(const std::string& rel) { return *dir_ + "/media/" + rel; }
    static std::string* dir_;
};
std::string* DemoIndexTest::dir_ = nullptr;

}  // namespace

TEST_F(DemoIndexTest, TreeFileHoldsTableIndiceRowForRow) {
    const auto rows = index_rows();
    ASSERT_GE(rows.size(), 200u);
    platform::TreeList list("listaindice");
    ASSERT_TRUE(list.LoadTree(media("utility/indice.tls"), 601)) << list.LoadError;
    ASSERT_EQ(list.ListCount(), static_cast<int32_t>(rows.size()));
    int deepest = 0, marks = 0;
    for (int32_t i = 0; i < list.ListCount(); ++i) {
        EXPECT_EQ(list.ItemText(i), rows[i].voce) << i;
        EXPECT_EQ(list.ListLevel(i), rows[i].indent) << i;
        EXPECT_EQ(list.ItemData(i), rows[i].salto) << i;
        deepest = std::max(deepest, list.ListLevel(i));
        if (list.ItemPicture(i) == 0) {
            ++marks;
            EXPECT_EQ(list.ChildCount(i), 0);
            EXPECT_GT(list.ItemData(i), 0);
        }
    }
    EXPECT_EQ(deepest, 3);
    EXPECT_GE(marks, 100);
    // Collapsed as written: the top level fits a 320-pixel list.
    list.Height = 320 * 15;
    list.Width = 240 * 15;
    EXPECT_EQ(list.LastVisible(), list.ListCount() - 1);
}

TEST_F(DemoIndexTest, CorpusHoldsEveryTextOfTheIndex) {
    const auto rows = index_rows();
    std::ifstream f(media("text/vundrel.txt"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), {});
    text_search::SearchCorpus c(bytes);
    size_t with_text = 0;
    for (const IndexRow& r : rows)
        if (platform::file_readable(media("text/" + std::to_string(r.codice_testo) + ".atx"))) ++with_text;
    EXPECT_EQ(c.records().size(), with_text);
    EXPECT_GE(with_text, 200u);
    // From its region's record, a town's name is found in the region's text, then in its own pages.
    int32_t hit = c.find("matera", c.marker_position(61600), 1);
    ASSERT_GE(hit, 0);
    EXPECT_EQ(c.record_at(hit)->record.digits, "61600");
    hit = c.find("matera", hit + 1, 1);
    EXPECT_EQ(c.record_at(hit)->record.digits, "61610");
}
