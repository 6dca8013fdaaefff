// A test binary that links allocation_hook.c replaces malloc, calloc,
// realloc and free with thin wrappers over glibc's own allocator. While a
// watch is on they record the blocks the code under test allocates, and can
// make one chosen allocation fail, so a test can see what a failing path
// leaves behind. Single-threaded use only.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

struct AllocationStats {
    size_t allocations;  // attempted while watched, failed ones included
    size_t failed;       // allocations refused
    size_t live_blocks;  // blocks allocated while watched and not yet freed
    size_t peak_bytes;   // most bytes live at once in such blocks
};

// Starts watching, forgetting the blocks of any earlier watch. Allocation
// number `fail_at` (1 for the first, 0 for none) fails, and so does any
// single allocation above `refuse_above` bytes.
void watch_allocations(size_t fail_at, size_t refuse_above);
// Stops watching and returns what was seen. Blocks still live stay recorded,
// so freeing them later is still matched.
struct AllocationStats stop_watching_allocations(void);

#ifdef __cplusplus
}
#endif
