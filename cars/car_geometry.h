// Shapes shared by the two car models: the vertex types their tables are
// written in, one small drawing helper per kind of piece, the splitting of
// outlines that a single GL_POLYGON would fill wrongly (cars/outline_tessellation.h),
// and the wheels.
#pragma once

#include "cars/outline_tessellation.h"
#include "gfx/shape_drawing.h"
#include "gfx/vertex.h"

// The torus of every wheel: a tube of radius 1 round a circle of radius 1.5 in
// the x-y plane, 2.5 across.
constexpr GLdouble WHEEL_TUBE_RADIUS = 1;
constexpr GLdouble WHEEL_RING_RADIUS = 1.5;
constexpr GLint WHEEL_SIDES = 10;
constexpr GLint WHEEL_RINGS = 10;

// The torus of a wheel where it stands, unturned; what the wheel list holds.
void draw_wheel_torus();
