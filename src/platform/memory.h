#pragma once

namespace platform {

// Sets the allocator up for a program that holds few, large blocks (pictures,
// frames, decoded sounds) for a while and frees them when a screen goes: a
// block of 128 KB or more gets pages of its own, which go back to the system
// as soon as it is freed, so that a picture freed in the middle of the heap
// does not keep its pages.
void tune_allocator();

// Gives the pages that freed memory still holds (in the heap and in the pools
// of other threads) back to the system. Costs well under a millisecond; run it
// after a screen was built, when the previous screen's memory has been freed.
void return_free_memory();

}  // namespace platform
