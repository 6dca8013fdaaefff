// The scene's two fixed display list names. What they hold never changes, so
// each window's context compiles them once, on first use.
#pragma once

#include "gfx/gl_api.h"
#include "gfx/list_block.h"

constexpr GLuint TRACK_END_LIST = 1;  // half annulus of a track end
constexpr GLuint POLE_LIST = 2;       // sign and banner pole: radius 0.05, 3 long along +z
static_assert(TRACK_END_LIST <= FIXED_LIST_NAMES && POLE_LIST <= FIXED_LIST_NAMES,
              "generated list names keep clear of the fixed ones");

// Call the list in the current context, compiling it first if this context
// has not got it yet. While geometry is held back the list is compiled on
// first use all the same but not called: it holds only geometry, and what
// follows either piece sends its own normal.
void call_track_end_list();
void call_pole_list();
