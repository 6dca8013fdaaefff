// The X options the demo acts on itself instead of leaving them to glutInit:
// -geometry places and sizes the main window (GLUT would apply it to the
// window created first, and the demo sizes both its windows itself), and
// -iconic starts both windows iconified (freeglut's own waits for the first
// window to be shown before making the next). And the X display, checked
// before glutInit, which ends the program with a message of its own.
#pragma once

#include <string>

struct WindowGeometry {
    int width = 0, height = 0;
    int x = 0, y = 0;
};

// Whether `spec` is an X geometry: WIDTHxHEIGHT, an offset pair (+X+Y, or -X
// and -Y from the right and bottom edges) or both, with sides of 1 to
// 32767 pixels and offsets of at most 32767, the most X can place.
bool is_window_geometry(const std::string& spec);

// `start` with what `spec` gives in place of its own: the size, the offsets
// or both. A negative offset places the window's right (bottom) edge that far
// from the screen's; a position beyond X's -32768 to 32767 is put at its end.
WindowGeometry apply_window_geometry(const std::string& spec, WindowGeometry start,
                                     int screen_width, int screen_height);

// Takes -geometry (with its value) and -iconic out of argv, as glutInit takes
// its own options, so that GLUT does not act on them too.
void take_own_x_options(int& argc, char** argv);

// Opens and closes the display glutInit is about to open: `display_option`
// (-display) or else $DISPLAY. False with `error` set to the line to print
// when it cannot be opened.
bool check_x_display(const std::string& display_option, std::string& error);

// Asks the window manager to iconify both windows (without one, they stay as
// they are).
void iconify_windows();
