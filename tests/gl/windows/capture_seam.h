// The GL seam of the two-window tests: lets a test read the frame the
// display callback has just drawn, in the back buffer, before the swap.
#pragma once

#include <functional>

namespace capture_seam {
// Run by swap_buffers in the window being drawn, just before it swaps.
extern std::function<void()> before_swap;
extern int swaps;
extern int redisplays;
}  // namespace capture_seam

// Runs `display` for `window` (making it current) with `read` called on the
// finished frame before its swap.
void display_and_read(int window, const std::function<void()>& read);
