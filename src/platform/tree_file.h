#pragma once
// Tree files (.tls): the rows of a whole tree list, written by the title tools
// and read by TreeList::LoadTree. The format is documented in docs/formats.md:
//
//   guida-tls 1
//   # level <TAB> data <TAB> picture <TAB> expanded <TAB> text
//   0	100	1	0	Città d'arte
//   1	101	0	0	Roma
//
// API:
//   parse_tree_file(bytes, max_rows) -> TreeFileResult: the rows read, in file
//     order, never more than max_rows. Reading is bounded and never throws:
//     a missing header gives no rows and an error; a malformed line ends the
//     reading there (the rows before it stay, so row numbers never shift);
//     levels are clamped to 0..kMaxTreeLevel and to one more than the row
//     before; texts are cut at kMaxTreeText bytes (at a character boundary);
//     CR LF, a last line without its LF, blank lines and "#" comments are fine.
//   write_tree_file(rows) -> the file's bytes (texts lose TAB, CR and LF).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr int kMaxTreeLevel = 15;
constexpr size_t kMaxTreeText = 255;
// The header line that opens every tree file.
constexpr const char* kTreeFileHeader = "guida-tls 1";

struct TreeFileRow {
    int level = 0;
    int32_t data = 0;  // the row's 32-bit value (ItemData)
    int picture = -1;  // entry of the list's picture table, -1 none
    bool expanded = false;
    std::string text;
    bool operator==(const TreeFileRow&) const = default;
};

struct TreeFileResult {
    std::vector<TreeFileRow> rows;
    bool ok = false;         // the whole file was read without a fault
    bool truncated = false;  // rows beyond max_rows were left out
    int error_line = 0;      // 1-based line of the first fault, 0 none
    std::string error;       // what was wrong, empty when ok
};

TreeFileResult parse_tree_file(std::string_view bytes, size_t max_rows);
std::string write_tree_file(const std::vector<TreeFileRow>& rows);

}  // namespace platform
