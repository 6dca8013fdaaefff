// The exit statuses every program of the project ends with.
#pragma once

// The work is done (or --help and --version were answered).
constexpr int EXIT_DONE = 0;
// A runtime refusal: a file that cannot be read or written, a picture
// refused, no X display, a window or the display lost.
constexpr int EXIT_FAILED = 1;
// A bad command line: one line on the standard error says why.
constexpr int EXIT_USAGE = 2;
