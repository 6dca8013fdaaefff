// Two effects of the scene passes read back as numbers: how much of a
// surface's colour the fog leaves at a given distance, and that the shadow
// pass lays a shadow under car2 as well as under car1.
#include <gtest/gtest.h>

#include <cmath>

#include "app/display.h"
#include "gfx/gl_api.h"
#include "render/scene_passes.h"
#include "sim/car_state.h"
#include "tests/gl/feedback_capture.h"
#include "tests/gl/gl_window.h"
#include "tests/support/race_reset.h"

namespace {

constexpr double FOG_DENSITY = 0.12;
constexpr double FOG_GREY = 0.5;

// A white unlit square filling the view `distance` straight ahead.
void white_wall(double distance) {
    const auto d = static_cast<GLfloat>(distance);
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glVertex3f(-d, -d, -d);
    glVertex3f(d, -d, -d);
    glVertex3f(d, d, -d);
    glVertex3f(-d, d, -d);
    glEnd();
}

TEST(FogGl, ASurfaceKeepsEToTheMinusDensityTimesDistanceOfItsColour) {
    reshape(GL_TEST_WINDOW_SIZE, GL_TEST_WINDOW_SIZE);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    fog_on = 1;
    for (double distance : {5.0, 10.0}) {
        SCOPED_TRACE(distance);
        glClear(GL_COLOR_BUFFER_BIT);
        apply_fog();
        white_wall(distance);
        const double kept = std::exp(-FOG_DENSITY * distance);  // 0.55 at 5, 0.30 at 10
        const auto rgb = pixel_at(GL_TEST_WINDOW_SIZE / 2, GL_TEST_WINDOW_SIZE / 2);
        for (float c : rgb) {
            EXPECT_NEAR(c, kept + (1 - kept) * FOG_GREY, 0.01);
        }
    }
    fog_on = 0;
    apply_fog();
}

// Shadow-coloured vertices on the floor within reach of (x, z).
int shadow_vertices_near(const std::vector<CapturedPrimitive>& primitives, float x, float z) {
    int count = 0;
    for (const auto& p : primitives) {
        for (const auto& v : p.vertices) {
            const bool on_floor = std::fabs(v.at[1]) < 0.02f;
            const bool shadow = v.colour[0] < 0.01f && v.colour[1] < 0.01f && v.colour[2] < 0.01f &&
                                std::fabs(v.colour[3] - 0.8f) < 0.01f;
            if (on_floor && shadow && std::hypot(v.at[0] - x, v.at[2] - z) < 1.2f) {
                ++count;
            }
        }
    }
    return count;
}

TEST(ShadowGl, Car2CastsAShadowWhereItStands) {
    reset_race_state();
    build_shadow_matrix(shadow_matrix, shadow_plane, light_position);
    const float x = -4.5f, here = 3, elsewhere = -3;
    car2.pos_x = x;

    car2.pos_z = here;
    const int with_car2 = shadow_vertices_near(capture([] { draw_shadows(); }), x, here);
    car2.pos_z = elsewhere;
    const int without_car2 = shadow_vertices_near(capture([] { draw_shadows(); }), x, here);
    EXPECT_GT(with_car2, without_car2 + 20);
    glDisable(GL_LIGHTING);
    reset_race_state();
}

}  // namespace
