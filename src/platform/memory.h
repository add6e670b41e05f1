#pragma once

namespace platform {

class EventLoop;

// Gives the pages that freed memory still holds (in the heap and in the pools
// of other threads, such as a clip's decoder) back to the system. It walks the
// whole heap and costs a few milliseconds: return_free_memory_soon runs it
// once the program has had `quiet_seconds` without a further call, so that it
// never delays a screen the user waits for.
void return_free_memory();
void return_free_memory_soon(EventLoop& loop, double quiet_seconds = 0.3);

}  // namespace platform
