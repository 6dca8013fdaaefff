// Runs the GL tests in one double-buffered GLUT window, made current before
// any test starts; each test sets the state it needs and reads back.
#include <gtest/gtest.h>

#include "gfx/glut_api.h"
#include "tests/gl/gl_window.h"

int gl_test_window = 0;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_STENCIL);
    glutInitWindowSize(GL_TEST_WINDOW_SIZE, GL_TEST_WINDOW_SIZE);
    glutInitWindowPosition(0, 0);
    gl_test_window = glutCreateWindow("gl tests");
    glutDisplayFunc([] {});
    // Let the window map before anything is read back.
    for (int i = 0; i < 10; ++i) {
        glutMainLoopEvent();
    }
    return RUN_ALL_TESTS();
}
