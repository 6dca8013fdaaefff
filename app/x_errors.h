// What the program does when the X server refuses one of its requests (a
// window destroyed by another client) or the connection to the display is
// lost.
#pragma once

// Replaces Xlib's default handlers, which print and call exit: exit's
// teardown of freeglut and the GL driver, run from inside a frame, can block
// for ever on a lock the driver already holds. Ours print one line naming
// the program and the error, and end the process at once with status 1.
// Call after glutInit, so that ours are the handlers in force.
void install_x_error_handlers();

// freeglut stops drawing a window once it is unmapped, so a window destroyed
// between two frames, or unmapped and then destroyed, fails no request, and
// the demo would go on drawing the other window alone. This has each of the
// two windows checked while it is hidden: a destroyed one ends the program
// through the X error handler, an iconified one goes on. Call after both
// windows are made.
void watch_windows_for_destruction();
