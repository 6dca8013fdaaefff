// Display and reshape callbacks shared by both windows.
#pragma once

#include "gfx/gl_api.h"

// Perspective of both windows: vertical field of view in degrees, near and far.
constexpr double FIELD_OF_VIEW = 60.0;
constexpr double NEAR_DISTANCE = 0.5;
constexpr double FAR_DISTANCE = 80.0;

// Buffers cleared at the start of a frame: the stencil too while a pass that
// relies on it is on.
GLbitfield frame_clear_mask();
// width / height; a height of 0 counts as 1, so the projection stays finite.
double perspective_aspect(int width, int height);

void display();
void reshape(int width, int height);
