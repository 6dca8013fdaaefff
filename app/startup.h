// Start-up shared by the program and the tools that drive its display: the
// start state and the two windows with their callbacks and menu.
#pragma once

// Both windows' framebuffers: double, RGBA, depth, stencil, multisample.
unsigned int startup_display_mode();

// The clear colour, shade model and global ambient light, and both cars at
// the start grid.
void init_start_state();

// Creates "Driver View" and then the main window, registers their display,
// reshape and input callbacks and attaches the pop-up menu to the main
// window. The idle callback is the caller's.
void create_windows();
