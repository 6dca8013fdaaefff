// The part of GLUT that dravelle uses, for a web page: each window is a
// canvas with a WebGL 2 context of its own, the pop-up menu is an HTML menu,
// and the main loop runs once per animation frame. Every entry point is the
// GLUT name with the prefix dv, and the macros below map the standard names
// onto them, as the GL 1.1 layer does for GL; the layer's GLUT solids come
// from its own header.
#pragma once

// clang-format off
#define GLUT_RGB                0
#define GLUT_RGBA               0
#define GLUT_SINGLE             0
#define GLUT_DOUBLE             2
#define GLUT_DEPTH              16
#define GLUT_STENCIL            32
#define GLUT_MULTISAMPLE        128

#define GLUT_LEFT_BUTTON        0
#define GLUT_MIDDLE_BUTTON      1
#define GLUT_RIGHT_BUTTON       2
#define GLUT_DOWN               0
#define GLUT_UP                 1

#define GLUT_KEY_F1             1
#define GLUT_KEY_F2             2
#define GLUT_KEY_F3             3
#define GLUT_KEY_F4             4
#define GLUT_KEY_F5             5
#define GLUT_KEY_F6             6
#define GLUT_KEY_F7             7
#define GLUT_KEY_F8             8
#define GLUT_KEY_F9             9
#define GLUT_KEY_F10            10
#define GLUT_KEY_F11            11
#define GLUT_KEY_F12            12
#define GLUT_KEY_LEFT           100
#define GLUT_KEY_UP             101
#define GLUT_KEY_RIGHT          102
#define GLUT_KEY_DOWN           103
#define GLUT_KEY_PAGE_UP        104
#define GLUT_KEY_PAGE_DOWN      105
#define GLUT_KEY_HOME           106
#define GLUT_KEY_END            107
#define GLUT_KEY_INSERT         108

#define GLUT_WINDOW_X           100
#define GLUT_WINDOW_Y           101
#define GLUT_WINDOW_WIDTH       102
#define GLUT_WINDOW_HEIGHT      103
#define GLUT_SCREEN_WIDTH       200
#define GLUT_SCREEN_HEIGHT      201
#define GLUT_ELAPSED_TIME       700

#define GLUT_MENU_NOT_IN_USE    0
#define GLUT_MENU_IN_USE        1
#define GLUT_HIDDEN             0
#define GLUT_FULLY_RETAINED     1
#define GLUT_PARTIALLY_RETAINED 2
#define GLUT_FULLY_COVERED      3
// clang-format on

void dvglutInit(int* argc, char** argv);
void dvglutInitDisplayMode(unsigned int mode);
void dvglutInitWindowSize(int width, int height);
void dvglutInitWindowPosition(int x, int y);
int dvglutCreateWindow(const char* title);
void dvglutSetWindow(int window);
int dvglutGetWindow();
void dvglutReshapeWindow(int width, int height);
void dvglutIconifyWindow();
void dvglutPostRedisplay();
void dvglutPostWindowRedisplay(int window);
void dvglutSwapBuffers();
int dvglutGet(int what);

void dvglutDisplayFunc(void (*callback)());
void dvglutReshapeFunc(void (*callback)(int width, int height));
void dvglutKeyboardFunc(void (*callback)(unsigned char key, int x, int y));
void dvglutSpecialFunc(void (*callback)(int key, int x, int y));
void dvglutMotionFunc(void (*callback)(int x, int y));
void dvglutMouseFunc(void (*callback)(int button, int state, int x, int y));
void dvglutIdleFunc(void (*callback)());
void dvglutTimerFunc(unsigned int msecs, void (*callback)(int value), int value);
void dvglutWindowStatusFunc(void (*callback)(int state));
void dvglutMenuStatusFunc(void (*callback)(int status, int x, int y));

int dvglutCreateMenu(void (*callback)(int value));
void dvglutAddMenuEntry(const char* label, int value);
void dvglutAttachMenu(int button);

// Starts the animation-frame loop and returns: the page keeps running.
void dvglutMainLoop();
// freeglut's one pass of the loop without idle: timers, reshapes, redisplays.
void dvglutMainLoopEvent();

#ifndef DV_PAGE_GLUT_NO_NAME_MACROS
#define glutInit dvglutInit
#define glutInitDisplayMode dvglutInitDisplayMode
#define glutInitWindowSize dvglutInitWindowSize
#define glutInitWindowPosition dvglutInitWindowPosition
#define glutCreateWindow dvglutCreateWindow
#define glutSetWindow dvglutSetWindow
#define glutGetWindow dvglutGetWindow
#define glutReshapeWindow dvglutReshapeWindow
#define glutIconifyWindow dvglutIconifyWindow
#define glutPostRedisplay dvglutPostRedisplay
#define glutPostWindowRedisplay dvglutPostWindowRedisplay
#define glutSwapBuffers dvglutSwapBuffers
#define glutGet dvglutGet
#define glutDisplayFunc dvglutDisplayFunc
#define glutReshapeFunc dvglutReshapeFunc
#define glutKeyboardFunc dvglutKeyboardFunc
#define glutSpecialFunc dvglutSpecialFunc
#define glutMotionFunc dvglutMotionFunc
#define glutMouseFunc dvglutMouseFunc
#define glutIdleFunc dvglutIdleFunc
#define glutTimerFunc dvglutTimerFunc
#define glutWindowStatusFunc dvglutWindowStatusFunc
#define glutMenuStatusFunc dvglutMenuStatusFunc
#define glutCreateMenu dvglutCreateMenu
#define glutAddMenuEntry dvglutAddMenuEntry
#define glutAttachMenu dvglutAttachMenu
#define glutMainLoop dvglutMainLoop
#define glutMainLoopEvent dvglutMainLoopEvent
#endif
