/*
 * Checks front_wheel_steer on and beside its limits: 45 and 135 give 15, 44.9 and 135.1 give 10,
 * negative angles 10 and zero 0.
 */
#include <gtest/gtest.h>

#include "cars/car_models.h"

namespace {

TEST(SteerRule, FifteenMidCurveTenElsewhereNoneStraight) {
    struct Case {
        float curve_angle;
        float steer;
    };
    const Case cases[] = {{0, 0},    {0.5f, 10},   {44.9f, 10}, {45, 15}, {90, 15},
                          {135, 15}, {135.1f, 10}, {180, 10},   {-5, 10}, {-90, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(front_wheel_steer(c.curve_angle), c.steer) << "curve angle " << c.curve_angle;
    }
}

}  // namespace
