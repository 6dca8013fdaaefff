/*
 * Passes the callbacks' requests on to GLUT, the race driver and the process.
 */
#include "app/glut_seam.h"

#include "app/race_driver.h"
#include "base/process_exit.h"
#include "gfx/glut_api.h"

void post_redisplay() {
    glutPostRedisplay();
}

void swap_buffers() {
    race_frame_finished();
    glutSwapBuffers();
}

void end_program(int status) {
    end_process_now(status);
}
