#include "app/glut_seam.h"

#include "base/process_exit.h"
#include "gfx/glut_api.h"

void post_redisplay() {
    glutPostRedisplay();
}

void swap_buffers() {
    glutSwapBuffers();
}

void end_program(int status) {
    end_process_now(status);
}
