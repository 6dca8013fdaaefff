#include "sim/avoidance.h"

#include <cmath>

#include "sim/car_state.h"
#include "sim/track.h"

namespace {

constexpr double LANE_STEP = 0.2;
// Lane offsets from which a step is still allowed; the steps from 4 land on
// 3.4 .. 5.6, so the windows stop one step short of those limits.
constexpr double LEFT_STEP_MIN = 3.5;
constexpr double LEFT_STEP_MAX = 6;
constexpr double RIGHT_STEP_MIN = 3;
constexpr double RIGHT_STEP_MAX = 5.5;

constexpr double AHEAD_RANGE = 3.5;   // how far ahead car2 may be for car1 to react
constexpr double TRACK_MIDDLE = 4.5;  // splits the band into inner and outer halves
constexpr double TRACK_MIDDLE_SQ = 20.25;
constexpr double RETURN_RANGE_SQ = 4;  // beyond this car1 drifts back inside

bool ahead(double gap) {
    return gap > 0 && gap < AHEAD_RANGE;
}

void pass_outside() {
    if (right_limit == 0) {
        steer_right();
    } else {
        steer_straight();
    }
}

void pass_inside() {
    if (left_limit == 0) {
        steer_left();
    } else {
        steer_straight();
    }
}

// car2 on the inner half leaves room outside it, and the other way round.
void pass(bool car2_on_inner_half) {
    if (car2_on_inner_half) {
        pass_outside();
    } else {
        pass_inside();
    }
}

}  // namespace

double abs_diff(double a, double b) {
    return std::fabs(a - b);
}

double square(double a) {
    return a * a;
}

double centre_distance_squared(double x, double z, double zc) {
    return square(abs_diff(x, 0)) + square(abs_diff(z, zc));
}

void steer_left() {
    const bool straight = on_straight(car1.pos_z);
    if (straight && car1.pos_x >= LEFT_STEP_MIN && car1.pos_x <= LEFT_STEP_MAX) {
        car1.pos_x = static_cast<float>(car1.pos_x - LANE_STEP);
        rad_dist1 = car1.pos_x;
    } else if (straight && car1.pos_x >= -LEFT_STEP_MAX && car1.pos_x <= -LEFT_STEP_MIN) {
        car1.pos_x = static_cast<float>(car1.pos_x + LANE_STEP);
        rad_dist1 = -car1.pos_x;
    } else if (!straight && rad_dist1 > LEFT_STEP_MIN && rad_dist1 <= LEFT_STEP_MAX) {
        // On a curve the next placement moves the car to the new radius.
        rad_dist1 = static_cast<float>(rad_dist1 - LANE_STEP);
    } else {
        left_limit = 1;
        rotation = STEER_STRAIGHT;
        return;
    }
    rotation = STEER_LEFT;
    right_limit = 0;
}

void steer_right() {
    const bool straight = on_straight(car1.pos_z);
    if (straight && car1.pos_x >= RIGHT_STEP_MIN && car1.pos_x <= RIGHT_STEP_MAX) {
        car1.pos_x = static_cast<float>(car1.pos_x + LANE_STEP);
        rad_dist1 = car1.pos_x;
    } else if (straight && car1.pos_x >= -RIGHT_STEP_MAX && car1.pos_x <= -RIGHT_STEP_MIN) {
        car1.pos_x = static_cast<float>(car1.pos_x - LANE_STEP);
        rad_dist1 = -car1.pos_x;
    } else if (!straight && rad_dist1 >= RIGHT_STEP_MIN && rad_dist1 < RIGHT_STEP_MAX) {
        rad_dist1 = static_cast<float>(rad_dist1 + LANE_STEP);
    } else {
        right_limit = 1;
        rotation = STEER_STRAIGHT;
        return;
    }
    rotation = STEER_RIGHT;
    left_limit = 0;
}

void steer_straight() {
    rotation = STEER_STRAIGHT;
}

void avoid_car2(double distance_squared) {
    const double x1 = car1.pos_x;
    const double z1 = car1.pos_z;
    const double x2 = car2.pos_x;
    const double z2 = car2.pos_z;

    // "Ahead" follows the direction of travel of car2's segment. On the far
    // half of a curve car1 reacts to car2 ahead or behind.
    if (x2 > 0 && on_straight(z2)) {
        if (ahead(z1 - z2)) {
            pass(x2 <= TRACK_MIDDLE);
            return;
        }
    } else if (z2 <= -STRAIGHT_END_Z) {
        if ((x2 >= 0 && ahead(x1 - x2)) || x2 < 0) {
            pass(centre_distance_squared(x2, z2, -STRAIGHT_END_Z) <= TRACK_MIDDLE_SQ);
            return;
        }
    } else if (x2 < 0 && on_straight(z2)) {
        if (ahead(z2 - z1)) {
            pass(x2 >= -TRACK_MIDDLE);
            return;
        }
    } else if (z2 >= STRAIGHT_END_Z) {
        if ((x2 <= 0 && ahead(x2 - x1)) || x2 > 0) {
            pass(centre_distance_squared(x2, z2, STRAIGHT_END_Z) <= TRACK_MIDDLE_SQ);
            return;
        }
    }

    if (distance_squared > RETURN_RANGE_SQ && left_limit == 0) {
        steer_left();
    }
}
