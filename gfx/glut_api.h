// GLUT, freeglut's flavour with its extensions (glutMainLoopEvent,
// glutLeaveMainLoop, glutSetOption), over the GL that gfx/gl_api.h chose.
#pragma once

#include "gfx/gl_api.h"

#include <GL/freeglut.h>

// The solids on the layer: freeglut's own draw through vertex arrays, which
// the layer leaves out.
#if defined(DRAVELLE_GL_LAYER)
#include "web/gl11/glut_solids11.h"
#ifndef __EMSCRIPTEN__
#include "web/gl11/gl11_native_glut.h"
#endif
#endif
