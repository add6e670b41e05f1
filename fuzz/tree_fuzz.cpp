// .tls tree files: the reader, and the writer read back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/tree_file.h"
#include "platform/tree_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::TreeFileResult r = platform::parse_tree_file(bytes, platform::TreeList::kMaxRows);
    if (r.rows.size() > size_t(platform::TreeList::kMaxRows)) __builtin_trap();
    for (const platform::TreeFileRow& row : r.rows)
        if (row.level < 0 || row.level > platform::kMaxTreeLevel || row.text.size() > platform::kMaxTreeText)
            __builtin_trap();
    // The writer keeps every row it is given, and what it writes reads back the same.
    platform::TreeFileResult once = platform::parse_tree_file(platform::write_tree_file(r.rows), r.rows.size());
    if (!once.ok || once.rows.size() != r.rows.size()) __builtin_trap();
    platform::TreeFileResult twice = platform::parse_tree_file(platform::write_tree_file(once.rows), once.rows.size());
    if (twice.rows != once.rows) __builtin_trap();
    return 0;
}
