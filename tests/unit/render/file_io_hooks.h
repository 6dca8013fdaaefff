// Hooks in the file I/O of everything linked into this test binary: the
// link routes stat and fread through wrappers (CMakeLists.txt), which run a
// hook at a chosen moment of a picture's reading, so a test can replace the
// file exactly between the look at it and its read, or in the middle of the
// read.
#pragma once

#include <functional>

// Runs `hook` once, just after the next stat returns.
void after_next_stat(std::function<void()> hook);

// Runs `hook` once, just before the n-th fread from now (1 = the next one),
// fortified or not.
void before_fread(int n, std::function<void()> hook);

// Disarms both hooks.
void clear_file_io_hooks();
