// The GLUT seam of the two-window tests: the program's own swap, with the
// race driver's frame_finished hook before it, and redisplay requests that
// are only counted, so that no frame is drawn behind a test's back.
#pragma once

#include <functional>

namespace capture_seam {
extern int swaps;
extern int redisplays;
}  // namespace capture_seam

// Draws a frame of `window` through the race driver, with `read` called on
// the finished frame in the back buffer, before its swap.
void display_and_read(int window, const std::function<void()>& read);
