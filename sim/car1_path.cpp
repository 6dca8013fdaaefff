/*
 * Drives car1 round the oval in two stages that share car1, theta1 and rad_dist1. A tick adds a
 * step of random length, to pos_z on a straight or to theta1 on a curve, and stops it at the
 * segment's end. Settling then turns theta1 and rad_dist1 into a position on the curve, or moves a
 * car that has finished one onto the next straight, and returns the matching transform for
 * drawing.
 */
#include "sim/car1_path.h"

#include <cmath>
#include <cstdio>

#include "sim/car_state.h"
#include "sim/debug_mode.h"
#include "sim/random.h"
#include "sim/track.h"

namespace {

constexpr int SPEED_STEPS = 1000;            // vel_rand1 moves in thousandths
constexpr double CURVE_BASE_STEP = 4;        // degrees per tick before the random part
constexpr double STRAIGHT_BASE_STEP = 0.24;  // units per tick before the random part
constexpr double STRAIGHT_RANDOM_SCALE = 10000;
constexpr float HALF_TURN = 180;  // degrees: a curve is a half circle
// Curve ends put the car just inside the next straight so later placements
// see a straight and agree with this one.
constexpr float CURVE_EXIT_Z = 7.999f;

Car1Placement translated(int placement_case, float x, float y, float z) {
    return {placement_case, {x, y, z}, false, 0, false, {0, 0, 0}};
}

Car1Placement translated_turned(int placement_case, float x, float y, float z, float angle) {
    return {placement_case, {x, y, z}, true, angle, false, {0, 0, 0}};
}

// Round the curve centre: to the centre, turn, then out along the radius.
Car1Placement on_circle(int placement_case, float centre_z, float angle, float radius, float y) {
    return {placement_case, {0, 0, centre_z}, true, angle, true, {radius, y, 0}};
}

}  // namespace

void advance_car1() {
    const int r = random15() % SPEED_STEPS;
    const double vel_rand1 = static_cast<double>(r) / SPEED_STEPS;
    // One draw of r sets the step for either kind of segment: r = 500 gives 0.29 units on a
    // straight or 4.5 degrees on a curve.
    const double straight_step = STRAIGHT_BASE_STEP + r / STRAIGHT_RANDOM_SCALE;
    if (debug_mode) {
        std::printf("vel_rand1 = %.4f\n\n", vel_rand1);
    }

    if (on_curve(car1.pos_z)) {
        theta1 = static_cast<float>(theta1 + (CURVE_BASE_STEP + vel_rand1));
        // Held at 180, theta1 fails the theta1 < HALF_TURN tests in settle_car1, which selects the
        // curve-exit cases.
        if (theta1 > HALF_TURN) {
            theta1 = HALF_TURN;
        }
        if (debug_mode) {
            std::printf("Going curve car#1!\n");
        }
    } else if (car1.pos_x > 0) {
        car1.pos_z = static_cast<float>(car1.pos_z - straight_step);
        theta1 = 0;
        // The overshoot is dropped so that the curve begins at its edge with theta1 at 0;
        // settle_car1 then computes x = rad_dist1 and z = -STRAIGHT_END_Z, without a jump.
        if (car1.pos_z < -STRAIGHT_END_Z) {
            car1.pos_z = -STRAIGHT_END_Z;
        }
        if (debug_mode) {
            std::printf("Going up car#1: car1.pos_z = %.1f\n", car1.pos_z);
        }
    } else if (car1.pos_x < 0) {
        car1.pos_z = static_cast<float>(car1.pos_z + straight_step);
        theta1 = 0;
        if (car1.pos_z > STRAIGHT_END_Z) {
            car1.pos_z = STRAIGHT_END_Z;
        }
        if (debug_mode) {
            std::printf("Going down car#1: car1.pos_z = %.1f\n", car1.pos_z);
        }
    }
}

Car1Placement settle_car1() {
    const float r = rad_dist1;
    const float y = pos_y;
    const bool straight = on_straight(car1.pos_z);
    Car1Placement placement = {};

    if (straight && car1.pos_x > 0 && theta1 == 0) {
        placement = translated(1, car1.pos_x, y, car1.pos_z);
    } else if (car1.pos_z <= -STRAIGHT_END_Z && theta1 < HALF_TURN) {
        // With radius 4 and theta1 = 90 the car is at x = 0, 4 units beyond the curve centre. A
        // lane change made on a curve alters only rad_dist1 and reaches pos_x and pos_z here.
        const double angle = theta1 * DEG_TO_RAD;
        car1.heading = static_cast<float>(angle);
        car1.pos_x = static_cast<float>(r * std::cos(angle));
        car1.pos_z = static_cast<float>(-STRAIGHT_END_Z - r * std::sin(angle));
        placement = on_circle(2, -STRAIGHT_END_Z, theta1, r, y);
    } else if (car1.pos_z <= -STRAIGHT_END_Z) {
        car1.pos_x = -r;
        car1.pos_z = -CURVE_EXIT_Z;
        // The straight cases require theta1 == 0, so clearing it here lets a repeated call match
        // case 4 with these same values.
        theta1 = 0;
        placement = translated_turned(3, -r, y, -CURVE_EXIT_Z, HALF_TURN);
    } else if (straight && car1.pos_x < 0 && theta1 == 0) {
        placement = translated_turned(4, car1.pos_x, y, car1.pos_z, HALF_TURN);
    } else if (car1.pos_z >= STRAIGHT_END_Z && theta1 < HALF_TURN) {
        const double angle = theta1 * DEG_TO_RAD;
        car1.heading = static_cast<float>(angle);
        car1.pos_x = static_cast<float>(-r * std::cos(angle));
        car1.pos_z = static_cast<float>(STRAIGHT_END_Z + r * std::sin(angle));
        // This curve is entered at x = -r, so the half turn is added to the drawn angle only;
        // theta1 itself still runs from 0 to 180.
        placement = on_circle(5, STRAIGHT_END_Z, static_cast<float>(theta1 + HALF_TURN), r, y);
    } else if (car1.pos_z >= STRAIGHT_END_Z) {
        car1.pos_x = r;
        car1.pos_z = CURVE_EXIT_Z;
        theta1 = 0;
        placement = translated(6, r, y, CURVE_EXIT_Z);
    }

    if (debug_mode) {
        if (placement.placement_case != 0) {
            std::printf("Flag #%d\n", placement.placement_case);
        }
        std::printf("Position: car1.pos_x = %.2f pos_y = %.2f car1.pos_z = %.2f rad_dist1 = %.2f\n",
                    car1.pos_x, pos_y, car1.pos_z, rad_dist1);
        std::printf("theta1 = %.2f\n\n", theta1);
    }
    return placement;
}
