// The two car models. One global instance of each; both cars are drawn by the
// instance in use, so their wheels always show the same roll.
//
// Both draw in model space: y up, nose along -x, +z the car's left, one model
// unit CAR_MODEL_SCALE scene units. `paint` is PAINT_RED, PAINT_BLUE or
// PAINT_SHADOW; a nonzero `curve_angle` (degrees round a curve) steers the
// front wheels. Each draw leaves the matrix stack as it found it and
// GL_NORMALIZE disabled.
#pragma once

#include "gfx/gl_api.h"

constexpr float CAR_MODEL_SCALE = 0.05f;

// The front wheels' steer for `curve_angle`: 15 degrees through the middle of
// a curve (45 to 135), 10 for any other nonzero angle, none at 0.
float front_wheel_steer(float curve_angle);

// The open-wheel single-seater, drawn at start. Leaves GL_TEXTURE_2D disabled
// and the helmet material current.
class PrimaryCarModel {
public:
    void draw(int paint, float curve_angle);
    // The pieces between the placement and the wheels, and the helmet after
    // them, in model units; what each context's car lists are compiled from.
    // The body needs `quadric`.
    void draw_body(int paint) const;
    void draw_helmet(int paint) const;

    float wheel_spin = 0;           // degrees
    GLUquadric* quadric = nullptr;  // the axles', made on the first draw and kept
};

// The closed coupe, after "Toggle Cars". Leaves the dark material current and
// never touches texturing.
class AlternateCarModel {
public:
    void draw(int paint, float curve_angle);
    // Everything but the wheels, in the shifted drawing frame; what each
    // context's car list is compiled from.
    void draw_body(int paint) const;

    float wheel_spin = 0;  // degrees
};

extern PrimaryCarModel primary_model;
extern AlternateCarModel alternate_model;
