#include "text/search_core.h"

#include <gtest/gtest.h>

#include "platform/richtext/rich_text.h"

using text_search::SearchCorpus;

namespace {

// Three records; the word "porto" occurs in the first and third text, once
// in upper case; "12" occurs in a marker and in a text.
const std::string kCorpus =
    "[1011]\nRoma e il suo porto di Ostia.\n"
    "[12]\nVenezia: 12 ponti, CITTÀ d'acqua.\n"
    "[99999]\nIl PORTO di Napoli.\n";

int32_t pos_of(const std::string& needle, size_t nth = 0) {
    // Code-point position of the nth occurrence of an ASCII needle in kCorpus.
    std::u32string text = platform::richtext::decode_utf8(kCorpus);
    std::u32string n = platform::richtext::decode_utf8(needle);
    size_t at = text.find(n);
    while (nth-- > 0) at = text.find(n, at + 1);
    return static_cast<int32_t>(at);
}

}  // namespace

TEST(SearchCore, FindsWordsForwardsAndBackwards) {
    SearchCorpus c(kCorpus);
    const int32_t porto1 = pos_of("porto"), porto2 = pos_of("PORTO"), end = c.length();
    struct Case {
        const char* what;
        std::string word;
        int32_t from;
        int dir;
        int32_t want;
    } cases[] = {
        {"first from the start", "porto", 0, 1, porto1},
        {"a hit at the start position is found", "porto", porto1, 1, porto1},
        {"next after a one-character selection", "porto", porto1 + 1, 1, porto2},
        {"case ignored", "Porto", porto1 + 1, 1, porto2},
        {"nothing after the last: no wrap here", "porto", porto2 + 1, 1, -1},
        {"backwards from the end", "porto", end, -1, porto2},
        {"backwards: starts before the position", "porto", porto2, -1, porto1},
        {"backwards from the first: nothing", "porto", porto1, -1, -1},
        {"direction change from a hit", "porto", porto2, -1, porto1},
        {"non-ASCII, case ignored", "città", 0, 1, pos_of("CITTÀ")},
        {"non-ASCII backwards", "CITTÀ", end, -1, pos_of("CITTÀ")},
        {"one character", "v", 0, 1, pos_of("V")},
        {"marker digits are skipped", "12", 0, 1, pos_of("12 ponti")},
        {"marker digits skipped backwards", "12", pos_of("12 ponti"), -1, -1},
        {"a word over a marker is skipped", "[1011]", 0, 1, -1},
        {"a bracket alone only in markers", "]", 0, 1, -1},
        {"not in the corpus", "Milano", 0, 1, -1},
        {"empty word", "", 0, 1, -1},
        {"200-character word absent", std::string(200, 'a'), 0, 1, -1},
        {"positions past the end are clamped", "porto", end + 50, -1, porto2},
        {"negative start is the start", "roma", -7, 1, pos_of("Roma")},
    };
    for (const Case& k : cases) EXPECT_EQ(c.find(k.word, k.from, k.dir), k.want) << k.what;
}

TEST(SearchCore, AgreesWithThePaneAndMapsHitsToRecords) {
    // A 200-character word and a non-ASCII text; positions agree with the rich-text pane.
    const std::string long_word(200, 'z');
    const std::string corpus = "[5]\nàèìòù\r\nprima " + long_word + " dopo\n[70]\n\xFF bad byte, then Ölf\n";
    SearchCorpus c(corpus);
    platform::RichText pane("testovundrel");
    pane.set_Text(corpus);
    for (std::string word : {long_word, std::string("dopo"), std::string("ölf"), std::string("bad")}) {
        pane.set_SelStart(0);
        int32_t want = platform::find_phrase(pane, word, -1, -1);
        EXPECT_EQ(c.find(word, 0, 1), want) << word;
        ASSERT_GE(want, 0);
        auto r = c.record_at(want);
        ASSERT_TRUE(r);
        // The text at the record's offset, taken from the pane, is the word.
        pane.set_SelStart(r->record.text_start + r->offset);
        pane.set_SelLength(static_cast<int32_t>(platform::richtext::decode_utf8(word).size()));
        EXPECT_EQ(text_search::lower_for_search(pane.SelText()), text_search::lower_for_search(word));
    }
    ASSERT_EQ(c.records().size(), 2u);
    EXPECT_EQ(c.records()[1].digits, "70");
    EXPECT_EQ(c.record_at(c.find("dopo", 0, 1))->record.code, 5);
    EXPECT_EQ(c.record_at(c.find("ölf", 0, 1))->record.code, 70);
    EXPECT_EQ(c.marker_position(70), c.records()[1].marker);
    EXPECT_EQ(c.marker_position(71), -1);
    EXPECT_LT(c.record_at(1)->offset, 0);  // inside the marker
    // Before any marker, and an empty corpus.
    SearchCorpus loose("text [12] not a marker\n[x]\n");
    EXPECT_TRUE(loose.records().empty());
    EXPECT_FALSE(loose.record_at(3));
    EXPECT_EQ(loose.find("12", 0, 1), 6);
    SearchCorpus empty("");
    EXPECT_EQ(empty.find("a", 0, 1), -1);
    EXPECT_EQ(empty.find("a", 0, -1), -1);
}

TEST(SearchCore, BackwardSearchCrossesLargeGaps) {
    // The only hit lies far before the start, beyond the first search window.
    std::string corpus = "[1]\nneedle\n[2]\n" + std::string(300000, 'x') + "\n";
    SearchCorpus c(corpus);
    EXPECT_EQ(c.find("needle", c.length(), -1), 4);
    EXPECT_EQ(c.find("needle", 5, 1), -1);
}
