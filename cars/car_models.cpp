#include "cars/car_models.h"

PrimaryCarModel primary_model;
AlternateCarModel alternate_model;

// The models are drawn here.
void PrimaryCarModel::draw(int paint, float curve_angle) {
    (void)paint;
    (void)curve_angle;
}

void AlternateCarModel::draw(int paint, float curve_angle) {
    (void)paint;
    (void)curve_angle;
}
