// The one place that says which GL the program is built on: Mesa's GL and
// GLU on the desktop, or, with the build option DRAVELLE_GL=layer, the
// project's own GL 1.1 layer. Every other file reaches GL and GLU through
// this header (and GLUT through gfx/glut_api.h).
#pragma once

#if defined(DRAVELLE_GL_LAYER)
#include "web/gl11/gl11.h"
#include "web/gl11/glu11.h"
#else
#include <GL/gl.h>
#include <GL/glu.h>
#endif

// GLX (the current context's X display and drawable) for the few files
// that deal with the X window system itself; they ask for it by defining
// DRAVELLE_GL_WITH_GLX before this header.
#if defined(DRAVELLE_GL_WITH_GLX) && !defined(__EMSCRIPTEN__)
#include <GL/glx.h>
#endif
