// The two calls through which the state-changing callbacks reach GLUT and the
// process. The program links glut_seam.cpp; the unit tests link a recording
// stand-in, so the callbacks' logic runs without a display.
#pragma once

// glutPostRedisplay for the current window.
void post_redisplay();

// exit(status): ends the program at once.
[[noreturn]] void end_program(int status);
