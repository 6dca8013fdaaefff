// Runs the two-window GL tests in the program's own windows, opened by its
// own start-up: "Driver View" and the main window with their callbacks.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "gfx/glut_api.h"
#include "render/scene_passes.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    glutInit(&argc, argv);
    start_race(1);
    // Let both windows map and take their sizes before anything is drawn.
    for (int i = 0; i < 20; ++i) {
        glutMainLoopEvent();
    }
    return RUN_ALL_TESTS();
}
