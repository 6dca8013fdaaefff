/*
 * Applies car1's settled placement to the current matrix as up to two translations with an
 * optional turn between them, and computes alongside where the car's origin lands.
 */
#include "cars/car_placement.h"

#include <cmath>

#include "gfx/gl_api.h"
#include "sim/car1_path.h"

namespace {

constexpr double DEGREES = 3.14159265358979323846 / 180;

}  // namespace

CarOrigin place_car1() {
    const Car1Placement placement = settle_car1();
    if (placement.placement_case == 0) {
        return {0, 0, 0};
    }
    glTranslatef(placement.first[0], placement.first[1], placement.first[2]);
    if (placement.has_rotation) {
        glRotatef(placement.angle, 0, 1, 0);
    }
    CarOrigin origin = {placement.first[0], placement.first[1], placement.first[2]};
    if (placement.has_second) {
        glTranslatef(placement.second[0], placement.second[1], placement.second[2]);
        // The second step runs along the turned axes.
        const double a = placement.has_rotation ? placement.angle * DEGREES : 0;
        const double x = placement.second[0], z = placement.second[2];
        // Same turn as glRotatef about +y: at 90 degrees a second step of (2, 0, 0) moves the
        // origin by (0, 0, -2).
        origin.x += static_cast<float>(x * std::cos(a) + z * std::sin(a));
        origin.y += placement.second[1];
        origin.z += static_cast<float>(-x * std::sin(a) + z * std::cos(a));
    }
    return origin;
}
