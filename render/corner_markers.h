// The per-frame corner update: car2's footprint for the collision test and,
// in debug mode, markers at every corner and the corner prints.
#pragma once

void update_corners();

// A thin upright pole at the ground point (x, z), in the current colour.
void draw_corner_marker(float x, float z);
