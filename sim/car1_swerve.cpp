#include "sim/car1_swerve.h"

#include "sim/car_state.h"

void step_car1_swerve() {
    float& angle = car1.turn_angle;
    switch (rotation) {
        case STEER_STRAIGHT:
            // The return stops at 0: an angle the turning steps left at a
            // non-multiple of 4 would otherwise flip between +2 and -2.
            if (angle < 0) {
                angle = angle + SWERVE_RETURN_STEP > 0 ? 0 : angle + SWERVE_RETURN_STEP;
            } else if (angle > 0) {
                angle = angle - SWERVE_RETURN_STEP < 0 ? 0 : angle - SWERVE_RETURN_STEP;
            }
            break;
        case STEER_LEFT:
            if (angle < SWERVE_LIMIT) {
                angle += SWERVE_TURN_STEP;
            }
            break;
        case STEER_RIGHT:
            if (angle > -SWERVE_LIMIT) {
                angle -= SWERVE_TURN_STEP;
            }
            break;
        default:
            break;
    }
}
