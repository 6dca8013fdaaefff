#include "app/glut_seam.h"

#include <GL/glut.h>

#include "image/process_exit.h"

void post_redisplay() {
    glutPostRedisplay();
}

void swap_buffers() {
    glutSwapBuffers();
}

void end_program(int status) {
    end_process_now(status);
}
