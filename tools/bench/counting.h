// Counts what a stretch of frames does, from outside the code that does it:
// libdravelle_counting.so defines malloc and its kin, fopen and open, and the
// GL and GLU calls that make or fill objects, counts each call while counting
// is on and hands it on to the real function (the C library's own allocator,
// or the next definition in link order, found with dlsym(RTLD_NEXT)). Linked
// ahead of libGL and libc, its definitions are the ones every library and
// the program resolve to.
//
// Each event is put down to the code that made it: the first frame of its
// call stack outside the C and C++ runtimes (libc, libstdc++, libgcc, libm,
// the dynamic loader). A frame in the main program is ours; anything else is
// named by its library (the GL driver, GLU, freeglut, X, the driver's threads).
//
// Preloaded into a program that does not call these functions itself, it
// counts by buffer swaps instead (DRAVELLE_COUNT_FRAMES, see counting.cpp).
#pragma once

#include <cstddef>

enum CountedEvent {
    EVENT_ALLOCATION,      // malloc, calloc, realloc, memalign and friends
    EVENT_FILE_OPEN,       // fopen, open, openat of any file
    EVENT_PICTURE_OPEN,    // the same for a file whose name ends in ".rgb"
    EVENT_TEXTURE_MADE,    // glGenTextures, per name
    EVENT_TEXTURE_UPLOAD,  // glTexImage2D, glTexSubImage2D
    EVENT_QUADRIC_MADE,    // gluNewQuadric
    EVENT_LIST_COMPILED,   // glNewList
    EVENT_LISTS_MADE,      // glGenLists, per name
    EVENT_KINDS
};

constexpr std::size_t COUNTING_MAX_ORIGINS = 48;

struct CountedOrigin {
    char library[64];  // file name of the library, or "ours" for the program
    bool ours;
    long events[EVENT_KINDS];
};

struct CountingTotals {
    long ours[EVENT_KINDS];
    long theirs[EVENT_KINDS];
};

extern "C" {
// Zeroes every count and starts counting, in every thread.
void counting_start();
void counting_stop();
// The origins seen since the last start; `count` receives how many.
const CountedOrigin* counting_origins(std::size_t* count);
// Sums over the origins: ours, and everything else.
CountingTotals counting_totals();
}
