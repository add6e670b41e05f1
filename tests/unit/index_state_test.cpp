/*
 * Tests the index state text, which stores one expanded flag per row. Rows are written as "1" or
 * "0" with CRLF after each line, and read back so that only a leading number equal to 1 expands a
 * row.
 */
#include <gtest/gtest.h>

#include "text/index_screen.h"

TEST(IndexStateFile, OneLinePerRowEndedByCrLf) {
    EXPECT_EQ(index_state_text({1, 0, 0, 1}), "1\r\n0\r\n0\r\n1\r\n");
    EXPECT_EQ(index_state_text({}), "");
}

// Every line gives one row, including an empty line before the last line end, but the final line
// end starts no extra row. So "2\r\n10\r\nx\r\n-1\r\n\r\n" gives five collapsed rows.
TEST(IndexStateFile, ALineWhoseLeadingNumberIsOneExpandsItsRow) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<uint8_t> rows;
    } cases[] = {
        {"as written", "1\r\n0\r\n1\r\n", {1, 0, 1}},
        {"LF only, no last line end", "0\n1", {0, 1}},
        {"leading blanks and zeros", " 1\r\n01\r\n", {1, 1}},
        {"other numbers and garbage collapse", "2\r\n10\r\nx\r\n-1\r\n\r\n", {0, 0, 0, 0, 0}},
        {"a number followed by text", "1 yes\r\n", {1}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_index_state(c.text), c.rows) << c.what;
}
