// GLUT, freeglut's flavour with its extensions (glutMainLoopEvent,
// glutLeaveMainLoop, glutSetOption), over the GL that gfx/gl_api.h chose.
#pragma once

#include "gfx/gl_api.h"

#include <GL/freeglut.h>
