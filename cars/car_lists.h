// Display lists of the car pieces that never change from frame to frame. The
// car's placement, its front wheels' steer and the wheels' roll change every
// tick, so they stay outside the lists; what lies between them (a model's
// body in one paint, the helmet, the torus of a wheel) is compiled once in
// each GL context and then only called. The lists are compiled from the same
// drawing code and tables as an immediate draw would use.
#pragma once

#include "cars/car_drawing.h"
#include "gfx/gl_api.h"
#include "gfx/vertex.h"

// The pieces kept as lists; the painted ones have one list per paint.
enum class CarPiece {
    primary_body,    // body, deck and dark parts up to the wheels
    primary_helmet,  // helmet material and sphere
    alternate_body,  // body, glass and dark parts up to the wheels
    wheel,           // the unpainted torus of every wheel
};

constexpr int PAINT_COUNT = PAINT_SHADOW + 1;

// Calls the list of `piece` in `paint` (ignored for the wheel) in the current
// context, compiling it on its first call there. The primary model's pieces
// need its quadric, so they are first called from its draw.
void call_car_list(CarPiece piece, int paint);

// One wheel: moved to `centre`, turned by `steer` degrees about +y (towards
// the car's left when positive), widened by `width` along its axle and rolled
// by `spin` degrees about +z, which takes its top towards the nose.
// The torus itself comes from the context's wheel list.
void draw_wheel(Vertex centre, float steer, float width, float spin);
