/*
 * Checks that the generated demo title's index agrees with its media. The rows of table indice are
 * compared with the tree file the index list loads. The text corpus must hold one record for each
 * index entry whose text file exists. IndexRow holds one indice row, and DemoIndexTest::index_rows
 * reads them in contatore order, so row i lines up with list position i.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "platform/tree_list.h"
#include "text/search_core.h"
#include "unit/controls_fixture.h"
#include "unit/demo_title_fixture.h"

namespace {

namespace fs = std::filesystem;

// One indice row, with its columns converted to numbers where the list stores numbers.
struct IndexRow {
    int64_t codice_testo;
    int indent;
    int32_t salto;
    std::string voce;
};

class DemoIndexTest : public DemoTitleFixture {
protected:
    static std::vector<IndexRow> index_rows() {
        // An empty column read from the query counts as 0 instead of reaching stoll, which would
        // throw on it.
        auto num = [](const std::string& s) { return s.empty() ? 0LL : std::stoll(s); };
        std::vector<IndexRow> out;
        // Ordering by contatore gives the order the tree file is checked in, position by position.
        for (auto& r : rows("select codice_testo, indent, salto, voce from indice order by contatore"))
            out.push_back({num(r["codice_testo"]), int(num(r["indent"])), int32_t(num(r["salto"])), r["voce"]});
        return out;
    }
};

}  // namespace

TEST_F(DemoIndexTest, TreeFileHoldsTableIndiceRowForRow) {
    const auto rows = index_rows();
    ASSERT_GE(rows.size(), 200u);
    platform::TreeList list("listaindice");
    ASSERT_TRUE(list.LoadTree(media_file("utility/indice.tls"), 601)) << list.LoadError;
    ASSERT_EQ(list.ListCount(), static_cast<int32_t>(rows.size()));
    int deepest = 0, marks = 0;
    for (int32_t i = 0; i < list.ListCount(); ++i) {
        EXPECT_EQ(list.ItemText(i), rows[i].voce) << i;
        EXPECT_EQ(list.ListLevel(i), rows[i].indent) << i;
        EXPECT_EQ(list.ItemData(i), rows[i].salto) << i;
        deepest = std::max(deepest, list.ListLevel(i));
        // Items with picture 0 are the ones the test expects to be leaves: they have no children
        // and a positive salto.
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
    std::ifstream f(media_file("text/vundrel.txt"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), {});
    text_search::SearchCorpus c(bytes);
    size_t with_text = 0;
    for (const IndexRow& r : rows)
        if (platform::file_readable(media_file("text/" + std::to_string(r.codice_testo) + ".atx"))) ++with_text;
    EXPECT_EQ(c.records().size(), with_text);
    EXPECT_GE(with_text, 200u);
    // From its region's record, a town's name is found in the region's text, then in its own pages.
    int32_t hit = c.find("matera", c.marker_position(61600), 1);
    ASSERT_GE(hit, 0);
    EXPECT_EQ(c.record_at(hit)->record.digits, "61600");
    // Searching again from one past the first hit skips it. The next occurrence must lie in a
    // different record.
    hit = c.find("matera", hit + 1, 1);
    EXPECT_EQ(c.record_at(hit)->record.digits, "61610");
}
