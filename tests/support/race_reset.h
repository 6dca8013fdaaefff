// The race's whole state back where the program starts it, for every suite:
// each global the race owns, as its folder's header declares it, at the value
// its initialiser gave it before main, and both cars on the start grid.
// Simulation-only suites reset the simulation's part (reset_sim_state, this
// header alone); suites that link the shell reset everything
// (reset_race_state, race_reset.cpp). The window ids are left alone: they
// belong to the windows a suite has opened.
#pragma once

#include "sim/car_state.h"
#include "sim/crash_debris.h"
#include "sim/debug_mode.h"

// Every global of sim/, as one value.
struct SimGlobals {
    CarState car1, car2;
    float theta1, rad_dist1;
    int rotation, left_limit, right_limit;
    float pos_y;
    int crashed;
    CrashDebris debris;
    int debug_mode;

    static SimGlobals take() {
        return {::car1,        ::car2,  ::theta1,  ::rad_dist1, ::rotation,  ::left_limit,
                ::right_limit, ::pos_y, ::crashed, ::debris,    ::debug_mode};
    }
    void put_back() const {
        ::car1 = car1;
        ::car2 = car2;
        ::theta1 = theta1;
        ::rad_dist1 = rad_dist1;
        ::rotation = rotation;
        ::left_limit = left_limit;
        ::right_limit = right_limit;
        ::pos_y = pos_y;
        ::crashed = crashed;
        ::debris = debris;
        ::debug_mode = debug_mode;
    }
};

// Taken during dynamic initialisation, so before any test has run: the
// globals are all constant-initialised and already hold their start values.
inline const SimGlobals SIM_GLOBALS_BEFORE_MAIN = SimGlobals::take();

// Both cars side by side on the start straight, as start-up places them.
inline void place_cars_on_start_grid() {
    car1.pos_x = CAR1_START_X;
    car2.pos_x = CAR2_START_X;
}

// Every global of sim/ at its start value, the cars on the start grid.
inline void reset_sim_state() {
    SIM_GLOBALS_BEFORE_MAIN.put_back();
    place_cars_on_start_grid();
}

// Every global of sim/, render/, cars/ and app/ (but the window ids) as before
// main; the generator is left as it is.
void restore_race_globals();

// restore_race_globals, then the cars on the start grid.
void reset_race_state();

// reset_race_state, and the race's generator seeded with `seed`.
void reset_race_state(unsigned int seed);
