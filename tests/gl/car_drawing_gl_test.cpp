#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "cars/car_drawing.h"
#include "cars/car_placement.h"
#include "gfx/gl_api.h"
#include "sim/car_state.h"
#include "sim/crash_debris.h"
#include "tests/gl/gl_window.h"
#include "tests/support/race_reset.h"

namespace {

class CarDrawingGl : public testing::Test {
protected:
    void SetUp() override {
        reset_race_state();
        top_view_camera();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override { reset_race_state(); }
};

// Where the current modelview matrix sends a point.
std::array<float, 3> transformed(float x, float y, float z) {
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14]};
}

TEST_F(CarDrawingGl, EntryPointsLeaveTheMatrixStackAsFound) {
    const GLint before = modelview_depth();
    car1.pos_z = -8;  // on the first curve: the placement rotates as well
    theta1 = 45;
    draw_car1(PAINT_BLUE);
    draw_car2(PAINT_RED, 0);
    crashed = 1;
    debris.start();
    draw_car2(PAINT_SHADOW, 1);
    EXPECT_EQ(modelview_depth(), before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CarDrawingGl, PlacementPutsTheCarOriginAtItsTrackPosition) {
    struct Case {
        const char* name;
        float pos_x, pos_z, theta, radius;
        float want_x, want_z;  // where the car's origin lands
        float nose_x, nose_z;  // where a point 1 ahead of the car lands, relative
    };
    const Case cases[] = {
        {"start straight", 4, 0, 0, 4, 4, 0, 0, -1},
        {"first curve, a quarter round", 4, -8, 90, 4, 0, -12, -1, 0},
        {"back straight", -3.4f, 2, 0, 3.4f, -3.4f, 2, 0, 1},
        {"second curve, a quarter round", -4, 8, 90, 4, 0, 12, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        car1.pos_x = c.pos_x;
        car1.pos_z = c.pos_z;
        theta1 = c.theta;
        rad_dist1 = c.radius;
        glPushMatrix();
        glLoadIdentity();
        place_car1();
        const auto origin = transformed(0, 0, 0);
        const auto ahead = transformed(0, 0, -1);  // a car at angle 0 faces -z
        glPopMatrix();
        EXPECT_NEAR(origin[0], c.want_x, 1e-4);
        EXPECT_NEAR(origin[1], pos_y, 1e-6);
        EXPECT_NEAR(origin[2], c.want_z, 1e-4);
        EXPECT_NEAR(ahead[0] - origin[0], c.nose_x, 1e-4);
        EXPECT_NEAR(ahead[2] - origin[2], c.nose_z, 1e-4);
    }
}

TEST_F(CarDrawingGl, FreshDebrisShowsAsOnePaleYellowSparkAtCar2) {
    // car2 right under the eye: the fresh fragments stand upright in a plane
    // through the eye, so they cover nothing and the spark shows alone.
    car2.pos_x = 0;
    car2.pos_z = 0;
    crashed = 1;
    debris.start();
    const auto at = project(car2.pos_x, pos_y, car2.pos_z);
    draw_car2(PAINT_RED, 0);
    const auto rgb = brightest_near(static_cast<int>(at[0]), static_cast<int>(at[1]));
    EXPECT_NEAR(rgb[0], 1.0, 0.02);
    EXPECT_NEAR(rgb[1], 1.0, 0.02);
    EXPECT_NEAR(rgb[2], 0.5, 0.02);
    // The fragments leave lighting and the depth test on for what follows.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glDisable(GL_LIGHTING);
}

TEST_F(CarDrawingGl, SparksShowThroughNearerSurfaces) {
    car2.pos_x = 0;
    car2.pos_z = 0;
    crashed = 1;
    debris.start();
    const auto at = project(car2.pos_x, pos_y, car2.pos_z);
    // A red square 1 unit above car2 fills the depth buffer nearer the eye.
    glEnable(GL_DEPTH_TEST);
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex3f(car2.pos_x - 1, 1, car2.pos_z - 1);
    glVertex3f(car2.pos_x - 1, 1, car2.pos_z + 1);
    glVertex3f(car2.pos_x + 1, 1, car2.pos_z + 1);
    glVertex3f(car2.pos_x + 1, 1, car2.pos_z - 1);
    glEnd();
    draw_car2(PAINT_RED, 0);
    const auto rgb = brightest_near(static_cast<int>(at[0]), static_cast<int>(at[1]));
    EXPECT_NEAR(rgb[1], 1.0, 0.02) << "the spark is drawn without the depth test";
    glDisable(GL_LIGHTING);
}

}  // namespace
