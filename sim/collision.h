// Footprints of the two cars and the contact test between them.
#pragma once

// car2's corners from its position and heading (front-left, front-right,
// rear-left, rear-right).
void compute_car2_corners();
// car1's corners, axis-aligned whatever its heading.
void compute_car1_corners();
// The four debug lines with both cars' corners.
void print_corners();

// Run by the tick when the cars are close: on contact sets `crashed` and starts
// the debris.
void test_collision();
