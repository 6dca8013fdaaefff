#pragma once

// Natively the layer draws in freeglut's windows. Each gets an OpenGL 3.3
// core context: ES 3.0's features on desktop GL, with no fixed function and
// no client arrays, as WebGL 2 has; its visuals are the desktop build's, so
// the two builds' pictures compare pixel for pixel.

#include <GL/freeglut.h>

inline int dv_glut_create_core_window(const char* title) {
    glutInitContextVersion(3, 3);
    glutInitContextProfile(GLUT_CORE_PROFILE);
    return glutCreateWindow(title);
}

// The layer holds back the last immediate-mode draws until the state
// changes; a swap shows them and a switch of window leaves their context, so
// both draw them first.
inline void dv_glut_swap_buffers() {
    dvgl11Flush();
    glutSwapBuffers();
}

inline void dv_glut_set_window(int window) {
    dvgl11Flush();
    glutSetWindow(window);
}

#define glutCreateWindow dv_glut_create_core_window
#define glutSwapBuffers dv_glut_swap_buffers
#define glutSetWindow dv_glut_set_window
