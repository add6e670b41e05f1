#include "platform/memory.h"

#include <malloc.h>

#include <atomic>
#include <cstdint>

#include "platform/event_loop.h"

namespace platform {

void return_free_memory() { malloc_trim(0); }

void return_free_memory_soon(EventLoop& loop, double quiet_seconds) {
    // Only the last request runs: an earlier one finds a later one made.
    static std::atomic<uint64_t> requests{0};
    const uint64_t mine = ++requests;
    loop.schedule_in(quiet_seconds, [mine] {
        if (requests == mine) return_free_memory();
    });
}

}  // namespace platform
