/*
 * Holds the two shared model instances and picks the front wheels' steer in steps: a curve angle
 * of 30 gives 10 degrees, 90 gives 15.
 */
#include "cars/car_models.h"

PrimaryCarModel primary_model;
AlternateCarModel alternate_model;

namespace {

constexpr float MID_CURVE_FROM = 45;
constexpr float MID_CURVE_TO = 135;
constexpr float MID_CURVE_STEER = 15;
constexpr float CURVE_STEER = 10;

}  // namespace

float front_wheel_steer(float curve_angle) {
    if (curve_angle == 0) {
        return 0;
    }
    if (curve_angle >= MID_CURVE_FROM && curve_angle <= MID_CURVE_TO) {
        return MID_CURVE_STEER;
    }
    return CURVE_STEER;
}
