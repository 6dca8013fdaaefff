// The display callback in the program's own two windows, each frame read
// back before its swap.
#include <gtest/gtest.h>

#include <cmath>

#include "app/display.h"
#include "app/input.h"
#include "app/shell_state.h"
#include "gfx/glut_api.h"
#include "render/scene_passes.h"
#include "sim/car_state.h"
#include "tests/gl/windows/capture_seam.h"
#include "tests/gl/windows/window_probes.h"
#include "tests/support/race_reset.h"

namespace {

constexpr WorldPoint BACKGROUND = {-9, 0, 0};  // beyond the ground, in the top view

class DisplayGl : public testing::Test {
protected:
    void SetUp() override { reset_race_state(); }
    void TearDown() override { reset_race_state(); }
};

TEST_F(DisplayGl, ReshapeKeepsTheProjectionFiniteAtZeroHeight) {
    glutSetWindow(main_window);
    reshape(600, 0);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    for (float v : projection) {
        EXPECT_TRUE(std::isfinite(v));
    }
    GLint matrix_mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrix_mode);
    EXPECT_EQ(matrix_mode, GL_MODELVIEW);
    reshape(600, 400);
}

// The stencil is cleared only for the passes that rely on it; read in the
// frame itself, before its swap, at a pixel no pass marks.
TEST_F(DisplayGl, ClearsTheStencilOnlyForReflectionsOrShadows) {
    struct Case {
        int reflections, shadows;
        GLint want;
    };
    constexpr GLint LEFT_OVER = 7;
    const Case cases[] = {{0, 0, LEFT_OVER}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "reflections " << c.reflections << " shadows " << c.shadows);
        glutSetWindow(main_window);
        glClearStencil(LEFT_OVER);
        glClear(GL_STENCIL_BUFFER_BIT);
        glClearStencil(0);
        reflections_on = c.reflections;
        shadows_on = c.shadows;
        GLint stencil = -1;
        display_and_read(main_window, [&] { stencil = back_stencil_at(BACKGROUND); });
        EXPECT_EQ(stencil, c.want);
    }
}

TEST_F(DisplayGl, MainWindowLooksThroughTheMainCamera) {
    GLint depth_before = -1, depth_in_frame = -2;
    std::array<int, 2> origin{}, north{};
    GLint viewport[4] = {};
    glutSetWindow(main_window);
    depth_before = modelview_stack_depth();
    display_and_read(main_window, [&] {
        depth_in_frame = modelview_stack_depth();
        origin = window_pixel_of({0, 0, 0});
        north = window_pixel_of({3, 0, 0});
        glGetIntegerv(GL_VIEWPORT, viewport);
    });
    EXPECT_EQ(depth_in_frame, depth_before);
    EXPECT_EQ(viewport[2], 600);
    EXPECT_EQ(viewport[3], 400);
    // Straight down with +x up the window: the origin in the middle, +x above.
    EXPECT_NEAR(origin[0], 300, 1);
    EXPECT_NEAR(origin[1], 200, 1);
    EXPECT_NEAR(north[0], origin[0], 1);
    EXPECT_GT(north[1], origin[1] + 10);
}

// Where the modelview matrix puts the eye: -R^T t of the camera transform.
std::array<double, 3> eye_of_modelview() {
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    std::array<double, 3> eye{};
    for (int i = 0; i < 3; ++i) {
        eye[i] = -(m[4 * i] * m[12] + m[4 * i + 1] * m[13] + m[4 * i + 2] * m[14]);
    }
    return eye;
}

TEST_F(DisplayGl, DriverWindowLooksOutOfCar2) {
    struct Case {
        const char* name;
        int back, right, left;
        WorldPoint aim;  // the driver's aim point at the start grid, (5, 0) heading 0
    };
    const Case cases[] = {
        {"ahead", 0, 0, 0, {5, PRIMARY_RIDE_HEIGHT, -1.5}},
        {"back", 1, 0, 0, {5, PRIMARY_RIDE_HEIGHT, 1.5}},
        {"right", 0, 1, 0, {10, PRIMARY_RIDE_HEIGHT, 0}},
        {"left", 0, 0, 1, {0, PRIMARY_RIDE_HEIGHT, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        look_back = c.back;
        look_right = c.right;
        look_left = c.left;
        std::array<double, 3> eye{};
        std::array<int, 2> aim{};
        GLint viewport[4] = {};
        glutSetWindow(driver_window);
        GLint depth_before = modelview_stack_depth(), depth_in_frame = -1;
        display_and_read(driver_window, [&] {
            depth_in_frame = modelview_stack_depth();
            eye = eye_of_modelview();
            aim = window_pixel_of(c.aim);
            glGetIntegerv(GL_VIEWPORT, viewport);
        });
        EXPECT_EQ(depth_in_frame, depth_before);
        EXPECT_EQ(viewport[2], 300);
        EXPECT_EQ(viewport[3], 300);
        EXPECT_NEAR(eye[0], 5, 1e-5);
        EXPECT_NEAR(eye[1], 0.8, 1e-5);
        EXPECT_NEAR(eye[2], 0, 1e-5);
        // The aim point is what the view is centred on.
        EXPECT_NEAR(aim[0], 150, 1);
        EXPECT_NEAR(aim[1], 150, 1);
    }
}

}  // namespace
