#include "cars/car_drawing.h"

#include "cars/car_models.h"
#include "cars/car_placement.h"
#include "gfx/gl_api.h"
#include "gfx/view_culling.h"
#include "sim/car1_swerve.h"
#include "sim/car_state.h"
#include "sim/crash_debris.h"

int primary_model_on = 1;

namespace {

// The models are built nose along -x; this turn brings the nose to -z.
constexpr float MODEL_TO_CAR_TURN = -90;

// The box round a car's origin that holds either model whatever its heading,
// swerve, steer and wheel roll.
Bounds car_reach(const CarOrigin& at) {
    return {{at.x - CAR_REACH, at.y - CAR_REACH, at.z - CAR_REACH},
            {at.x + CAR_REACH, at.y + CAR_REACH, at.z + CAR_REACH}};
}

}  // namespace

void advance_wheel_spin() {
    float& spin = primary_model_on ? primary_model.wheel_spin : alternate_model.wheel_spin;
    spin += 16;
    if (spin > 360) {
        spin -= 360;
    }
}

void place_car2() {
    glTranslatef(car2.pos_x, pos_y, car2.pos_z);
    glRotatef(car2.turn_angle, 0, 1, 0);
}

void draw_car1(int paint) {
    glPushMatrix();
    const CarOrigin origin = place_car1();
    glRotatef(MODEL_TO_CAR_TURN, 0, 1, 0);
    step_car1_swerve();
    glRotatef(car1.turn_angle, 0, 1, 0);
    const GeometryGate gate(outside_view(car_reach(origin)));
    // car1's front wheels follow its way round the curve.
    if (primary_model_on) {
        primary_model.draw(paint, theta1);
    } else {
        alternate_model.draw(paint, theta1);
    }
    glPopMatrix();
}

void draw_car2(int paint, int debris_shadow) {
    glPushMatrix();
    place_car2();
    glRotatef(MODEL_TO_CAR_TURN, 0, 1, 0);
    // The debris flies beyond the car's reach; it is drawn whole.
    const GeometryGate gate(!crashed && outside_view(car_reach({car2.pos_x, pos_y, car2.pos_z})));
    if (crashed) {
        debris.draw(debris_shadow ? 1 : 0);
    } else if (primary_model_on) {
        // car2 is not bound to the track: its front wheels never turn.
        primary_model.draw(paint, 0);
    } else {
        alternate_model.draw(paint, 0);
    }
    glPopMatrix();
}
