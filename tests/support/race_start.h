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
