// Every simulation test starts from the race's start grid with debug output
// off and the debris untouched.
#pragma once

#include <gtest/gtest.h>

#include "sim/car_state.h"
#include "sim/crash_debris.h"
#include "sim/debug_mode.h"

class SimTest : public testing::Test {
protected:
    void SetUp() override {
        car1 = CarState{};
        car2 = CarState{};
        car1.pos_x = 4;
        car2.pos_x = 5;
        theta1 = 0;
        rad_dist1 = 4;
        rotation = STEER_STRAIGHT;
        left_limit = 0;
        right_limit = 0;
        pos_y = 0.1f;
        crashed = 0;
        debug_mode = 0;
        debris = CrashDebris{};
    }

    // car1 at (x, z) with lane offset `offset`; on a straight keep |x| == offset.
    static void put_car1(float x, float z, float offset) {
        car1.pos_x = x;
        car1.pos_z = z;
        rad_dist1 = offset;
    }
};
