#include "cars/car_drawing.h"

#include "cars/car_models.h"

int primary_model_on = 1;

void advance_wheel_spin() {
    float& spin = primary_model_on ? primary_model.wheel_spin : alternate_model.wheel_spin;
    spin += 16;
    if (spin > 360) {
        spin -= 360;
    }
}
