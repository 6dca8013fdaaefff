/*
 * Detects contact between the cars from car2's rotated footprint and an axis-aligned box around
 * car1. The corner functions store both footprints in the shared car states, but the test reads
 * only car1's centre and car2's centre and corners, so car2's corners must be recomputed after it
 * moves and before the test. A hit sets crashed and starts the debris.
 */
#include "sim/collision.h"

#include <cmath>
#include <cstdio>

#include "sim/avoidance.h"
#include "sim/car_state.h"
#include "sim/crash_debris.h"
#include "sim/debug_mode.h"

namespace {

constexpr double HALF_WIDTH = 0.45;
constexpr double HALF_LENGTH = 0.75;
constexpr double CAR_WIDTH = 2 * HALF_WIDTH;
constexpr double CAR_LENGTH = 2 * HALF_LENGTH;

// Corner order: front-left, front-right, rear-left, rear-right.
constexpr double FORWARD_SIGN[4] = {1, 1, -1, -1};
constexpr double LEFT_SIGN[4] = {1, -1, 1, -1};

}  // namespace

void compute_car2_corners() {
    // Heading 0 faces -z with left towards -x, so car2 at (5, 0) gets its front-left corner at
    // (4.55, -0.75).
    const double h = car2.heading;
    const double front_x = -std::sin(h);
    const double front_z = -std::cos(h);
    const double left_x = -std::cos(h);
    const double left_z = std::sin(h);
    for (int k = 0; k < 4; ++k) {
        const double along = FORWARD_SIGN[k] * HALF_LENGTH;
        const double across = LEFT_SIGN[k] * HALF_WIDTH;
        car2.corner_x[k] = static_cast<float>(car2.pos_x + along * front_x + across * left_x);
        car2.corner_z[k] = static_cast<float>(car2.pos_z + along * front_z + across * left_z);
    }
}

void compute_car1_corners() {
    // The collision test treats car1 as an axis-aligned box, so its markers
    // show that box rather than the car's real heading.
    for (int k = 0; k < 4; ++k) {
        car1.corner_x[k] = static_cast<float>(car1.pos_x - LEFT_SIGN[k] * HALF_WIDTH);
        car1.corner_z[k] = static_cast<float>(car1.pos_z - FORWARD_SIGN[k] * HALF_LENGTH);
    }
}

void print_corners() {
    std::printf("1x_1: %.2f\t1x_2: %.2f\t1x_3: %.2f\t1x_4: %.2f\n", car1.corner_x[0],
                car1.corner_x[1], car1.corner_x[2], car1.corner_x[3]);
    std::printf("1z_1: %.2f\t1z_2: %.2f\t1z_3: %.2f\t1z_4: %.2f\n\n", car1.corner_z[0],
                car1.corner_z[1], car1.corner_z[2], car1.corner_z[3]);
    std::printf("2x_1: %.2f\t2x_2: %.2f\t2x_3: %.2f\t2x_4: %.2f\n", car2.corner_x[0],
                car2.corner_x[1], car2.corner_x[2], car2.corner_x[3]);
    std::printf("2z_1: %.2f\t2z_2: %.2f\t2z_3: %.2f\t2z_4: %.2f\n\n", car2.corner_z[0],
                car2.corner_z[1], car2.corner_z[2], car2.corner_z[3]);
}

void test_collision() {
    for (int k = 0; k < 4; ++k) {
        // A corner is compared on one axis at a time, with the distance between centres limiting
        // the other. With both cars at z = 0 and car2 at heading 0, x = 4 and 5 miss (1 > 0.9 and
        // 0.55 > 0.45), while x = 4 and 4.8 hit.
        const bool within_length = abs_diff(car1.pos_x, car2.pos_x) <= CAR_WIDTH &&
                                   abs_diff(car1.pos_z, car2.corner_z[k]) <= HALF_LENGTH;
        const bool within_width = abs_diff(car1.pos_z, car2.pos_z) <= CAR_LENGTH &&
                                  abs_diff(car1.pos_x, car2.corner_x[k]) <= HALF_WIDTH;
        if (within_length || within_width) {
            if (debug_mode) {
                std::printf("COLLISION #%d!!!\n", k + 1);
            }
            crashed = 1;
            debris.start();
            // The first matching corner ends the test, so one call starts the debris at most once.
            return;
        }
    }
}
