#include "app/simulation_tick.h"

#include <cmath>
#include <cstdio>

#include "app/glut_seam.h"
#include "cars/car_drawing.h"
#include "render/environment.h"
#include "sim/avoidance.h"
#include "sim/car1_path.h"
#include "sim/car_state.h"
#include "sim/collision.h"
#include "sim/crash_debris.h"
#include "sim/debug_mode.h"

namespace {

// Taken once, before either car moves, for both range tests.
double car_distance_squared() {
    const double dx = static_cast<double>(car1.pos_x) - car2.pos_x;
    const double dz = static_cast<double>(car1.pos_z) - car2.pos_z;
    return dx * dx + dz * dz;
}

void move_car2() {
    const double heading = car2.heading;
    const double speed = car2.speed;
    car2.pos_x = static_cast<float>(car2.pos_x - std::sin(heading) * speed);
    car2.pos_z = static_cast<float>(car2.pos_z - std::cos(heading) * speed);
}

}  // namespace

void simulation_tick() {
    const double distance_squared = car_distance_squared();

    if (debug_mode == 1) {
        std::printf("rotation = %d\n", rotation);
        std::printf("left_limit = %d\n", left_limit);
        std::printf("right_limit = %d\n", right_limit);
    }

    // Steering: avoid a close car2, otherwise work back to the inside.
    if (distance_squared < AVOID_RANGE_SQ && crashed == 0) {
        avoid_car2(distance_squared);
    } else if (left_limit == 0) {
        steer_left();
    }

    if (distance_squared < COLLIDE_RANGE_SQ && crashed == 0) {
        test_collision();
    }
    if (crashed == 1) {
        debris.update();
    }

    advance_car1();

    // A crashed car2 stands still, whatever A did since the last tick.
    if (crashed == 0) {
        move_car2();
    } else {
        car2.speed = 0;
    }

    environment.advance_spin();
    advance_wheel_spin();
    post_redisplay();
}
