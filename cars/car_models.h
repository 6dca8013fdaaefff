// The two car models. One global instance of each; both cars are drawn by the
// instance in use, so their wheels always show the same roll.
#pragma once

#include <GL/glu.h>

// The open-wheel single-seater, drawn at start.
class PrimaryCarModel {
public:
    // Draws the car in model space (nose along -x) in the colours of `paint`;
    // a nonzero `curve_angle` steers the front wheels.
    void draw(int paint, float curve_angle);

    float wheel_spin = 0;           // degrees
    GLUquadric* quadric = nullptr;  // the axles', made on the first draw
};

// The closed coupe, after "Toggle Cars".
class AlternateCarModel {
public:
    void draw(int paint, float curve_angle);

    float wheel_spin = 0;  // degrees
};

extern PrimaryCarModel primary_model;
extern AlternateCarModel alternate_model;
