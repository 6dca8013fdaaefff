// Every simulation test starts from the race's start grid with debug output
// off and the debris untouched.
#pragma once

#include <gtest/gtest.h>

#include "sim/car_state.h"
#include "sim/crash_debris.h"
#include "sim/debug_mode.h"
#include "tests/support/race_start.h"

class SimTest : public testing::Test {
protected:
    void SetUp() override { reset_race_globals(); }

    // car1 at (x, z) with lane offset `offset`; on a straight keep |x| == offset.
    static void put_car1(float x, float z, float offset) {
        car1.pos_x = x;
        car1.pos_z = z;
        rad_dist1 = offset;
    }
};
