#include <GL/freeglut.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "app/display.h"
#include "app/shell_state.h"
#include "render/scene_passes.h"
#include "sim/car_state.h"
#include "tests/gl/gl_window.h"

namespace {

GLint stencil_at(int x, int y) {
    GLint value = -1;
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_INT, &value);
    return value;
}

TEST(DisplayGl, ReshapeKeepsTheProjectionFiniteAtZeroHeight) {
    reshape(GL_TEST_WINDOW_SIZE, 0);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    for (float v : projection) {
        EXPECT_TRUE(std::isfinite(v));
    }
    GLint matrix_mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrix_mode);
    EXPECT_EQ(matrix_mode, GL_MODELVIEW);
    reshape(GL_TEST_WINDOW_SIZE, GL_TEST_WINDOW_SIZE);
}

// The stencil is cleared only for the passes that rely on it.
TEST(DisplayGl, ClearsTheStencilOnlyForReflectionsOrShadows) {
    struct Case {
        int reflections, shadows;
        GLint want;
    };
    const Case cases[] = {{0, 0, 7}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    main_window = gl_test_window;
    driver_window = -1;
    reshape(GL_TEST_WINDOW_SIZE, GL_TEST_WINDOW_SIZE);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "reflections " << c.reflections << " shadows " << c.shadows);
        glClearStencil(7);
        glClear(GL_STENCIL_BUFFER_BIT);
        glClearStencil(0);
        reflections_on = c.reflections;
        shadows_on = c.shadows;
        display();
        // After the swap the back buffer's stencil is what display cleared
        // (double-buffered stencil is shared: it is not swapped).
        EXPECT_EQ(stencil_at(5, 5), c.want);
    }
    reflections_on = shadows_on = 0;
}

TEST(DisplayGl, MainWindowLooksThroughTheMainCamera) {
    main_window = gl_test_window;
    driver_window = -1;
    eye_x = 0, eye_y = 20, eye_z = 0;
    center_x = center_y = center_z = 0;
    up_x = 1, up_y = 0, up_z = 0;
    car1.camera_target = car2.camera_target = 0;
    car1.camera_mount = car2.camera_mount = 0;
    const GLint before = modelview_depth();
    display();
    EXPECT_EQ(modelview_depth(), before);
    // Straight down with +x up the window: the world origin sits in the middle
    // and a point on +x lies above it.
    const auto origin = project(0, 0, 0);
    const auto north = project(3, 0, 0);
    EXPECT_NEAR(origin[0], GL_TEST_WINDOW_SIZE / 2.0, 0.5);
    EXPECT_NEAR(origin[1], GL_TEST_WINDOW_SIZE / 2.0, 0.5);
    EXPECT_NEAR(north[0], origin[0], 0.5);
    EXPECT_GT(north[1], origin[1] + 10);
}

}  // namespace
