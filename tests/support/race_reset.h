// The race's whole state back where the program starts it, for every suite:
// each global the race owns, as its folder's header declares it, at the value
// its initialiser gave it before main, and both cars on the start grid.
// Simulation-only suites reset the simulation's part (reset_sim_state, this
// header alone); suites that link the shell reset everything
// (reset_race_state, race_reset.cpp, with the shell's part listed in
// race_globals.h). The window ids are left alone: they belong to the windows
// a suite has opened.
#pragma once

#include <cstring>

#include "sim/car_state.h"
#include "sim/crash_debris.h"
#include "sim/debug_mode.h"

// A member's bytes: the race's records hold only floats and ints, so no
// padding makes equal values differ; bytes rather than ==, so that a value
// compares as it is stored (a NaN equal to itself, -0 unlike 0).
template <class T>
bool same_bytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Globals as one value: take, put back and compare them through the one list
// Globals::each gives, each member with the global it holds. Compared member
// by member, so padding between them never counts.
template <class Globals>
struct GlobalsValue {
    static Globals take() {
        Globals taken{};
        Globals::each([&](auto member, const auto& global) { taken.*member = global; });
        return taken;
    }
    void put_back() const {
        Globals::each([this](auto member, auto& global) { global = self().*member; });
    }
    bool operator==(const Globals& other) const {
        bool same = true;
        Globals::each([&](auto member, const auto&) {
            same = same && same_bytes(self().*member, other.*member);
        });
        return same;
    }

private:
    const Globals& self() const { return static_cast<const Globals&>(*this); }
};

// Every global of sim/, as one value.
struct SimGlobals : GlobalsValue<SimGlobals> {
    CarState car1, car2;
    float theta1, rad_dist1;
    int rotation, left_limit, right_limit;
    float pos_y;
    int crashed;
    CrashDebris debris;
    int debug_mode;

    // The one list: each member with the global it holds.
    template <class Visit>
    static void each(Visit&& visit) {
        visit(&SimGlobals::car1, ::car1);
        visit(&SimGlobals::car2, ::car2);
        visit(&SimGlobals::theta1, ::theta1);
        visit(&SimGlobals::rad_dist1, ::rad_dist1);
        visit(&SimGlobals::rotation, ::rotation);
        visit(&SimGlobals::left_limit, ::left_limit);
        visit(&SimGlobals::right_limit, ::right_limit);
        visit(&SimGlobals::pos_y, ::pos_y);
        visit(&SimGlobals::crashed, ::crashed);
        visit(&SimGlobals::debris, ::debris);
        visit(&SimGlobals::debug_mode, ::debug_mode);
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
