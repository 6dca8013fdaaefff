// The race's start grid for tests: both cars and car1's path at their start
// values, debug output off, the debris untouched. Shared by every suite that
// runs simulation code.
#pragma once

#include "sim/car_state.h"
#include "sim/crash_debris.h"
#include "sim/debug_mode.h"

inline void reset_race_globals() {
    car1 = CarState{};
    car2 = CarState{};
    car1.pos_x = CAR1_START_X;
    car2.pos_x = CAR2_START_X;
    theta1 = 0;
    rad_dist1 = START_LANE_OFFSET;
    rotation = STEER_STRAIGHT;
    left_limit = 0;
    right_limit = 0;
    pos_y = PRIMARY_RIDE_HEIGHT;
    crashed = 0;
    debug_mode = 0;
    debris = CrashDebris{};
}
