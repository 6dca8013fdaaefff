#pragma once

// The GL that the GLU and GLUT geometry is drawn with: the layer's, or, for
// the side-by-side checks against Mesa's own GLU and freeglut, Mesa's GL
// itself (DV_GLU11_ON_SYSTEM_GL, which also keeps the dv names unmapped).
#ifdef DV_GLU11_ON_SYSTEM_GL
#ifndef DV_GL11_NO_NAME_MACROS
#define DV_GL11_NO_NAME_MACROS
#endif
#include <GL/gl.h>
#else
#include "web/gl11/gl11.h"
#endif
