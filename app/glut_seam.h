// The calls through which the callbacks reach GLUT and the process. The
// program links glut_seam.cpp; the unit tests link a recording stand-in, so
// the callbacks' logic runs without a display, and the GL tests one that
// reads the finished frame before it is swapped away.
#pragma once

// glutPostRedisplay for the current window.
void post_redisplay();

// glutSwapBuffers for the current window.
void swap_buffers();

// Ends the program at once with `status`: the standard streams are flushed,
// and neither atexit handlers nor freeglut's and the GL driver's teardown run
// (end_process_now), since the callers are inside a frame or a callback.
[[noreturn]] void end_program(int status);
