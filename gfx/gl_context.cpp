/*
 * Each answer comes fresh from GLX, so it follows whatever context the calling thread has current.
 */
#include "gfx/gl_context.h"

#define DRAVELLE_GL_WITH_GLX
#include "gfx/gl_api.h"

const void* current_gl_context() {
    return glXGetCurrentContext();
}

struct _XDisplay* current_x_display() {
    return glXGetCurrentDisplay();
}

unsigned long current_x_drawable() {
    return glXGetCurrentDrawable();
}
