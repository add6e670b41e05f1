#pragma once

namespace platform {

// Gives the pages that freed memory still holds (in the heap and in the pools
// of other threads, such as a clip's decoder) back to the system. Costs well
// under a millisecond; run it after a screen was built, when the previous
// screen's pictures and sounds have been freed.
void return_free_memory();

}  // namespace platform
