// Which GL context is current. The two windows share no GL objects, so what
// is kept between frames is kept per context; a context is told apart by the
// current GLX context, which owns exactly those names whichever window or
// tool made it current.
#pragma once

// The current context, or null when none is current.
const void* current_gl_context();

// The X display and drawable of the current context, for the code that asks
// the X server about its windows (as Xlib's Display* and Window).
struct _XDisplay* current_x_display();
unsigned long current_x_drawable();
