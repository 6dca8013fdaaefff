// What the car entry points and the corner update send to GL, captured in
// feedback mode: each car turned by its own angle, the debris in the colours
// of its pass, and the debug markers only where a car still stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "cars/car_drawing.h"
#include "gfx/gl_api.h"
#include "render/corner_markers.h"
#include "sim/car_state.h"
#include "sim/collision.h"
#include "sim/crash_debris.h"
#include "sim/debug_mode.h"
#include "sim/random.h"
#include "tests/gl/feedback_capture.h"
#include "tests/gl/gl_window.h"
#include "tests/support/race_reset.h"

namespace {

class CarEntryGl : public testing::Test {
protected:
    void SetUp() override { reset_race_state(); }
    void TearDown() override { reset_race_state(); }
};

// Direction of the long axis of everything `draw` produces, seen from above,
// in degrees from +x towards +z (the principal axis of its vertices).
template <typename Draw>
double long_axis_degrees(Draw draw) {
    const auto primitives = capture(draw);
    double n = 0, sx = 0, sz = 0;
    for (const auto& p : primitives) {
        for (const auto& v : p.vertices) {
            n += 1, sx += v.at[0], sz += v.at[2];
        }
    }
    EXPECT_GT(n, 100) << "the car drew almost nothing";
    const double mx = sx / n, mz = sz / n;
    double xx = 0, zz = 0, xz = 0;
    for (const auto& p : primitives) {
        for (const auto& v : p.vertices) {
            const double dx = v.at[0] - mx, dz = v.at[2] - mz;
            xx += dx * dx, zz += dz * dz, xz += dx * dz;
        }
    }
    return 0.5 * std::atan2(2 * xz, xx - zz) * 180 / std::acos(-1.0);
}

// A car turned by a (counterclockwise seen from above) has its long axis
// turned by -a in these terms.
TEST_F(CarEntryGl, EachCarIsDrawnTurnedByItsOwnAngle) {
    for (int primary : {1, 0}) {
        SCOPED_TRACE(primary ? "single-seater" : "coupe");
        reset_race_state();
        primary_model_on = primary;

        // car1's swerve: from 20 with the steering straight, the step makes 16.
        const double car1_straight = long_axis_degrees([] { draw_car1(PAINT_BLUE); });
        car1.turn_angle = 20;
        const double car1_swerved = long_axis_degrees([] { draw_car1(PAINT_BLUE); });
        EXPECT_FLOAT_EQ(car1.turn_angle, 16);
        EXPECT_NEAR(car1_straight - car1_swerved, 16, 1);

        const double car2_straight = long_axis_degrees([] { draw_car2(PAINT_RED, 0); });
        car2.turn_angle = 30;
        const double car2_turned = long_axis_degrees([] { draw_car2(PAINT_RED, 0); });
        EXPECT_NEAR(car2_straight - car2_turned, 30, 1);
    }
    primary_model_on = 1;
}

// The fragments take car2's body colour in the normal passes and the shadow
// colour in the shadow pass.
TEST_F(CarEntryGl, DebrisTakesTheColoursOfItsPass) {
    struct Case {
        int paint, debris_shadow;
        std::array<float, 4> material;
    };
    const Case cases[] = {{PAINT_RED, 0, {0.8f, 0, 0.1f, 0}}, {PAINT_SHADOW, 1, {0, 0, 0, 0.8f}}};
    crashed = 1;
    seed_random(4);
    debris.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.debris_shadow);
        capture([&] { draw_car2(c.paint, c.debris_shadow); });
        for (GLenum face : {GL_FRONT, GL_BACK}) {
            for (GLenum which : {GL_AMBIENT, GL_DIFFUSE}) {
                std::array<float, 4> got{};
                glGetMaterialfv(face, which, got.data());
                for (int k = 0; k < 4; ++k) {
                    EXPECT_FLOAT_EQ(got[k], c.material[k]) << "component " << k;
                }
            }
        }
    }
    glDisable(GL_LIGHTING);
}

// Ground points the poles of one corner update stand on: each pole's
// vertices lie within its radius of its foot.
std::vector<std::array<float, 2>> marker_feet() {
    testing::internal::CaptureStdout();
    const auto primitives = capture([] { update_corners(); });
    testing::internal::GetCapturedStdout();
    std::vector<std::array<float, 2>> feet;
    for (const auto& p : primitives) {
        for (const auto& v : p.vertices) {
            const bool known = std::any_of(feet.begin(), feet.end(), [&](const auto& f) {
                return std::hypot(f[0] - v.at[0], f[1] - v.at[2]) < 0.05;
            });
            if (!known) {
                feet.push_back({v.at[0], v.at[2]});
            }
        }
    }
    return feet;
}

TEST_F(CarEntryGl, DebugMarkersLeaveOutACrashedCar2) {
    debug_mode = 1;
    EXPECT_EQ(marker_feet().size(), 8u);  // both cars' four corners
    crashed = 1;
    const auto feet = marker_feet();
    ASSERT_EQ(feet.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const bool found = std::any_of(feet.begin(), feet.end(), [&](const auto& f) {
            return std::hypot(f[0] - car1.corner_x[k], f[1] - car1.corner_z[k]) < 0.05;
        });
        EXPECT_TRUE(found) << "no marker at car1's corner " << k + 1;
    }
}

}  // namespace
