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

TEST(SearchCore, MarkersAndPositionsAfterLineEndsAndBadBytes) {
    // Positions count the pane's characters: CR LF and a lone CR are one LF,
    // a bad byte or NUL is one character; a marker stands after any of the
    // line ends and never after anything else.
    struct Rec {
        std::string digits;
        int32_t marker, marker_end, text_start;
    };
    struct Case {
        const char* what;
        std::string corpus;
        int32_t length;
        std::vector<Rec> records;
    } cases[] = {
        {"CR and CR LF line ends",
         "[1]\r[22]\r\nab\r\r[333]\n",
         19,
         {{"1", 0, 3, 4}, {"22", 4, 8, 9}, {"333", 13, 18, 19}}},
        {"after bad bytes and NUL only behind an LF",
         std::string("\xFF\x00[5]\n\xFF\n[6]\nx", 13),
         13,
         {{"6", 8, 11, 12}}},
        {"ten digits at most; a marker needs its LF",
         "[1234567890]\n[12345678901]\n[7]",
         30,
         {{"1234567890", 0, 12, 13}}},
        {"after accented letters", "\xC3\xA9\n[8]\n\xC3\x80", 7, {{"8", 2, 5, 6}}},
    };
    for (const Case& k : cases) {
        SearchCorpus c(k.corpus);
        EXPECT_EQ(c.length(), k.length) << k.what;
        ASSERT_EQ(c.records().size(), k.records.size()) << k.what;
        for (size_t i = 0; i < k.records.size(); ++i) {
            const auto& r = c.records()[i];
            EXPECT_EQ(r.digits, k.records[i].digits) << k.what;
            EXPECT_EQ(r.marker, k.records[i].marker) << k.what;
            EXPECT_EQ(r.marker_end, k.records[i].marker_end) << k.what;
            EXPECT_EQ(r.text_start, k.records[i].text_start) << k.what;
        }
    }
    // Hits after converted line ends and bad bytes land where the pane has them.
    SearchCorpus c("[1]\r\n\xFF\xC3\x80x\r[2]\rAb");
    EXPECT_EQ(c.find("\xC3\xA0x", 0, 1), 5);
    EXPECT_EQ(c.find("ab", 0, 1), 12);
    EXPECT_EQ(c.record_at(12)->record.code, 2);
    EXPECT_EQ(c.record_at(12)->offset, 0);
}
