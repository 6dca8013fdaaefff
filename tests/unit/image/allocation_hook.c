/* Replacement allocator for tests: see allocation_hook.h. glibc supports
   replacing malloc by interposing these four functions; its own allocator
   stays reachable under the __libc_ names. */
#include "allocation_hook.h"

#include <errno.h>
#include <string.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);
extern void __libc_free(void* block);

enum { max_recorded = 256 };

/* A fixed array, because a growing one would have to call the very malloc being replaced here.
   Blocks that arrive when it is full are still handed out but not recorded. */
static struct {
    void* block;
    size_t size;
} recorded[max_recorded];
static size_t recorded_count;

static int watching;
static size_t fail_number;
static size_t size_limit;
static size_t live_bytes;
static struct AllocationStats stats;

void watch_allocations(size_t fail_at, size_t refuse_above) {
    recorded_count = 0;
    memset(&stats, 0, sizeof stats);
    live_bytes = 0;
    fail_number = fail_at;
    size_limit = refuse_above;
    watching = 1;
}

struct AllocationStats stop_watching_allocations(void) {
    watching = 0;
    /* The record starts empty with each watch and loses a block when it is freed, so what remains
       is what is still live. */
    stats.live_blocks = recorded_count;
    return stats;
}

/* Nonzero when this allocation is to fail. */
static int refused(size_t size) {
    if (!watching) {
        return 0;
    }
    stats.allocations += 1;
    /* The count has already been raised, so the first allocation is number 1 and a fail_number of
       0 matches none. */
    if (stats.allocations == fail_number || size > size_limit) {
        stats.failed += 1;
        errno = ENOMEM;
        return 1;
    }
    return 0;
}

static void record(void* block, size_t size) {
    if (!watching || block == NULL || recorded_count == max_recorded) {
        return;
    }
    recorded[recorded_count].block = block;
    recorded[recorded_count].size = size;
    recorded_count += 1;
    live_bytes += size;
    if (live_bytes > stats.peak_bytes) {
        stats.peak_bytes = live_bytes;
    }
}

static void unrecord(void* block) {
    for (size_t i = 0; i < recorded_count; ++i) {
        if (recorded[i].block == block) {
            if (watching) {
                live_bytes -= recorded[i].size;
            }
            /* The last entry fills the gap, so the order of the records is not kept. */
            recorded[i] = recorded[recorded_count - 1];
            recorded_count -= 1;
            return;
        }
    }
}

void* malloc(size_t size) {
    if (refused(size)) {
        return NULL;
    }
    void* block = __libc_malloc(size);
    record(block, size);
    return block;
}

void* calloc(size_t count, size_t size) {
    /* Tested before multiplying, since the product could wrap: with a 64-bit size_t, 2^61 items of
       8 bytes would come out as 0. Such a call is not counted in the statistics. */
    if (size != 0 && count > (size_t)-1 / size) {
        errno = ENOMEM;
        return NULL;
    }
    if (refused(count * size)) {
        return NULL;
    }
    void* block = __libc_calloc(count, size);
    record(block, count * size);
    return block;
}

void* realloc(void* block, size_t size) {
    /* A refused call leaves the old block allocated and recorded, as realloc promises, so the
       caller still has to free it. */
    if (refused(size)) {
        return NULL;
    }
    void* moved = __libc_realloc(block, size);
    /* A null result for a nonzero size means the old block is still live, so its record stays. For
       size 0 glibc frees the block and returns null, so the record goes. */
    if (moved != NULL || size == 0) {
        if (block != NULL) {
            /* The old size is taken off before the new one is added, so growing 100 bytes to 200
               counts as 200 live, not 300. */
            unrecord(block);
        }
        record(moved, size);
    }
    return moved;
}

void free(void* block) {
    if (block != NULL && recorded_count != 0) {
        unrecord(block);
    }
    __libc_free(block);
}
