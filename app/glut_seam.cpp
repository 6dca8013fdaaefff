#include "app/glut_seam.h"

#include <GL/glut.h>

#include <cstdlib>

void post_redisplay() {
    glutPostRedisplay();
}

void swap_buffers() {
    glutSwapBuffers();
}

void end_program(int status) {
    std::exit(status);
}
