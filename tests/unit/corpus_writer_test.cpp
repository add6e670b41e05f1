/*
 * Tests corpus::write_corpus on a scratch title, which is a SQLite file with an indice table plus
 * .atx texts under media/text. The first test mixes valid, null, negative, text and file-less
 * codes. It checks the report counts, that old output is replaced, and that each record is
 * "[code]\n" followed by the plain text the rich-text pane loads. It then reads the output back
 * with text_search::SearchCorpus to check record order, codes and offsets. The second test expects
 * false and an error message when the table or the output folder is missing.
 */
#include "corpus_writer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "platform/richtext/rich_text.h"
#include "text/search_core.h"
#include "unit/controls_fixture.h"

namespace fs = std::filesystem;

namespace {

// A throwaway title: the folder with media/text, a t.mdb database, and an indice table; the
// destructor closes the database and deletes the folder.
struct Title {
    fs::path dir;
    sqlite3* db = nullptr;
    explicit Title(const std::string& name) : dir(controls_test::scratch_dir(name)) {
        fs::create_directories(dir / "media" / "text");
        sqlite3_open((dir / "t.mdb").c_str(), &db);
        sqlite3_exec(db, "create table indice(contatore integer, codice_testo)", nullptr, nullptr, nullptr);
    }
    ~Title() {
        sqlite3_close(db);
        fs::remove_all(dir);
    }
    void row(const std::string& code) {
        // The code is spliced in as raw SQL, so callers can pass NULL, negative numbers or a
        // quoted string.
        std::string sql = "insert into indice values(0, " + code + ")";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    void atx(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / "media" / "text" / name, std::ios::binary) << bytes;
    }
    std::string media() const { return (dir / "media").string(); }
};

}  // namespace

TEST(CorpusWriter, WritesOneRecordPerReadableTextAndReadsBack) {
    Title t("corpus");
    t.atx("1011.atx", "<p>Roma <b>eterna</b></p><p>seconda riga</p>");
    t.atx("99999.ATX", "<p>Crediti: città</p>");  // found case-insensitively
    t.atx("3000.atx", "");                        // empty text: an empty record
    // Row order matters: records follow it, 1011 is listed twice to give two records, and 5555 has
    // no file, so it is the unreadable one.
    for (const char* c : {"1011", "NULL", "-4", "5555", "99999", "3000", "1011", "'abc'"}) t.row(c);
    const std::string out = (fs::path(t.media()) / "text" / "vundrel.txt").string();
    // Stale content that write_corpus must overwrite.
    std::ofstream(out) << "old content that must not survive\n";
    corpus::CorpusReport report;
    std::string error;
    ASSERT_TRUE(corpus::write_corpus(t.db, t.media(), out, report, error)) << error;
    EXPECT_EQ(report.records, 4);             // 1011 twice, 99999, 3000
    EXPECT_EQ(report.rows_skipped, 3);        // Null, negative, a text
    ASSERT_EQ(report.unreadable.size(), 1u);  // 5555
    const std::string bytes = controls_test::read_bytes(out);
    EXPECT_EQ(bytes.find("old content"), std::string::npos);
    // Each record holds the plain text that the pane shows for the document.
    platform::RichText pane("testo");
    pane.FileFormat = platform::RichText::kFormatAtx;
    pane.FileName = (fs::path(t.media()) / "text" / "1011.atx").string();
    ASSERT_TRUE(pane.LoadFile());
    // 7 is the length of "[1011]\n"; the first record is that header, the pane's text, then one
    // newline.
    EXPECT_EQ(bytes.substr(0, 7 + pane.Text().size() + 1), "[1011]\n" + pane.Text() + "\n");
    text_search::SearchCorpus c(bytes);
    ASSERT_EQ(c.records().size(), 4u);
    std::vector<std::string> codes;
    for (const auto& r : c.records()) codes.push_back(r.digits);
    // Records come back in row order, and the duplicate 1011 is kept.
    EXPECT_EQ(codes, (std::vector<std::string>{"1011", "99999", "3000", "1011"}));
    // The upper-case query is expected to land in the record written from the lower-case "città".
    EXPECT_EQ(c.record_at(c.find("CITTÀ", 0, 1))->record.code, 99999);
    // The offset is counted within the record's text, so it equals the position in the pane's
    // text.
    EXPECT_EQ(c.record_at(c.find("seconda", 0, 1))->offset, static_cast<int32_t>(pane.Text().find("seconda")));
}

TEST(CorpusWriter, FailsCleanlyWithoutTheTableOrTheFolder) {
    Title t("corpus-bad");
    // Without indice, write_corpus must fail, and its error must name the table.
    sqlite3_exec(t.db, "drop table indice", nullptr, nullptr, nullptr);
    corpus::CorpusReport report;
    std::string error;
    EXPECT_FALSE(corpus::write_corpus(t.db, t.media(), (t.dir / "v.txt").string(), report, error));
    EXPECT_NE(error.find("indice"), std::string::npos);
    Title u("corpus-nofolder");
    error.clear();
    // The output path lies in a folder that does not exist.
    EXPECT_FALSE(corpus::write_corpus(u.db, u.media(), (u.dir / "missing" / "v.txt").string(), report, error));
    EXPECT_FALSE(error.empty());
}
