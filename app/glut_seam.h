// The calls through which the callbacks reach GLUT and the process. The
// program links glut_seam.cpp; the unit tests link a recording stand-in, so
// the callbacks' logic runs without a display, and the window tests one
// that counts what the program asks of GLUT.
#pragma once

// glutPostRedisplay for the current window.
void post_redisplay();

// glutSwapBuffers for the current window, once the race driver's
// frame_finished hook has seen the frame in the back buffer
// (race_frame_finished, app/race_driver.h).
void swap_buffers();

// Ends the program at once with `status`: the standard streams are flushed,
// and neither atexit handlers nor freeglut's and the GL driver's teardown run
// (end_process_now), since the callers are inside a frame or a callback.
[[noreturn]] void end_program(int status);
