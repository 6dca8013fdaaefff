// Start-up shared by the program and the tools that drive its display: the
// start state and the two windows with their callbacks and menu.
#pragma once

// Both windows' framebuffers: double, RGBA, depth, stencil, multisample.
unsigned int startup_display_mode();

// The clear colour, shade model and global ambient light, and both cars at
// the start grid.
void init_start_state();

#include "app/x_options.h"

// The main window's size and place at start.
constexpr WindowGeometry MAIN_WINDOW_GEOMETRY = {600, 400, 0, 0};

// Creates "Driver View" and then the main window (at `main_geometry`),
// registers their display, reshape and input callbacks and attaches the
// pop-up menu to the main window. The idle callback is the caller's.
void create_windows(const WindowGeometry& main_geometry = MAIN_WINDOW_GEOMETRY);

// The race's start-up, once glutInit has run, for the program and every tool
// and test that opens its windows: the display mode, the start state, the
// random numbers seeded with `seed`, both windows (create_windows) and the
// shadow projection. The idle callback is the caller's.
void start_race(unsigned int seed, const WindowGeometry& main_geometry = MAIN_WINDOW_GEOMETRY);
