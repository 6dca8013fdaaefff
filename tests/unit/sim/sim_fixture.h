// Every simulation test starts from the race's start grid with debug output
// off and the debris untouched, and ends with the race's own generator as the random source.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "sim/car_state.h"
#include "sim/crash_debris.h"
#include "sim/debug_mode.h"
#include "sim/random.h"
#include "tests/support/race_reset.h"

// Raw generator values for a replaced random source: handed out in order, the
// last one again once they run out.
namespace scripted_random {
inline std::vector<int> values;
inline std::size_t calls = 0;
inline int next() {
    const int value = values[std::min(calls, values.size() - 1)];
    ++calls;
    return value;
}
}  // namespace scripted_random

class SimTest : public testing::Test {
protected:
    void SetUp() override { reset_sim_state(); }
    void TearDown() override { set_random_source(nullptr); }

    // car1 at (x, z) with lane offset `offset`; on a straight keep |x| == offset.
    static void put_car1(float x, float z, float offset) {
        car1.pos_x = x;
        car1.pos_z = z;
        rad_dist1 = offset;
    }

    // From here on the simulation's rand() yields `raw` in order.
    static void script_random(std::vector<int> raw) {
        scripted_random::values = std::move(raw);
        scripted_random::calls = 0;
        set_random_source(scripted_random::next);
    }
};
