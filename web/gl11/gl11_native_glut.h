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

#define glutCreateWindow dv_glut_create_core_window
