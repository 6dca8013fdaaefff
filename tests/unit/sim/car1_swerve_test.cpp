#include <gtest/gtest.h>

#include <vector>

#include "sim/car1_swerve.h"
#include "sim/car_state.h"

namespace {

// Angles after successive steps from a start angle under one steering state.
struct SwerveCase {
    const char* name;
    int rotation_state;
    float start;
    std::vector<float> expected;
};

TEST(Car1Swerve, StepsTowardsTheSteeringSideAndBack) {
    const SwerveCase cases[] = {
        {"lean left to the limit", STEER_LEFT, 0, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20}},
        {"lean right to the limit",
         STEER_RIGHT,
         0,
         {-2, -4, -6, -8, -10, -12, -14, -16, -18, -20, -20}},
        {"return from the left", STEER_STRAIGHT, 20, {16, 12, 8, 4, 0, 0}},
        {"return from the right", STEER_STRAIGHT, -12, {-8, -4, 0, 0}},
        // A lean cut short at a non-multiple of 4 settles at 0 rather than
        // flipping between +2 and -2.
        {"return stops at zero", STEER_STRAIGHT, 6, {2, 0, 0}},
        {"return stops at zero, right", STEER_STRAIGHT, -2, {0, 0}},
        {"unknown state leaves it", 7, 10, {10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rotation = c.rotation_state;
        car1.turn_angle = c.start;
        for (float want : c.expected) {
            step_car1_swerve();
            EXPECT_FLOAT_EQ(car1.turn_angle, want);
        }
    }
    rotation = STEER_STRAIGHT;
    car1.turn_angle = 0;
}

}  // namespace
