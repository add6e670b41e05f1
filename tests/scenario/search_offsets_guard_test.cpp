// The full-text search over a corpus whose offsets no longer match the texts
// exactly (three characters more or fewer before the word): the hit is still
// selected on the word itself in the text that holds it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "harness/scenario.h"
#include "text/search_core.h"

TEST(SearchOffsetsGuard, AHitOffByAFewCharactersIsMovedOntoTheWord) {
    struct Case {
        const char* what;
        int shift;  // characters added (or, negative, taken away) after the text's marker
    } cases[] = {{"three more", 3}, {"three fewer", -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = harness::copy_of_demo_title();
        const std::string path = dir + "/media/text/vundrel.txt";
        std::ifstream in(path, std::ios::binary);
        std::string corpus((std::istreambuf_iterator<char>(in)), {});
        // The first text that holds the word, as the search meets it.
        const text_search::SearchCorpus words(corpus);
        const int32_t hit = words.find("tempio", 0, 1);
        ASSERT_GE(hit, 0);
        const auto record = words.record_at(hit);
        ASSERT_TRUE(record);
        const std::string marker = "[" + std::to_string(record->record.code) + "]\n";
        const size_t text_start = corpus.find(marker);
        ASSERT_NE(text_start, std::string::npos);
        const size_t after = text_start + marker.size();
        if (c.shift > 0)
            corpus.insert(after, std::string(size_t(c.shift), 'x'));
        else
            corpus.erase(after, size_t(-c.shift));
        harness::replace_file(path, corpus);

        harness::Scenario s(dir);
        ASSERT_TRUE(s.start_on_index()) << s.g().screen_kind;
        Guide& g = s.g();
        g.main.Text1.SetFocus();
        s.rt().text_input("Tempio");
        s.rt().key_down(13);
        s.advance(0.5);
        EXPECT_EQ(g.index_text_code, record->record.code);
        const platform::RichText& pane = g.main.testo[0];
        ASSERT_TRUE(pane.Visible);
        EXPECT_EQ(text_search::lower_for_search(pane.SelText()), "tempio");
    }
}
