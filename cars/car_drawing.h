// Entry points that draw each car at its place, and the wheel animation.
#pragma once

// Colour schemes of the car drawing.
constexpr int PAINT_RED = 0;     // car2
constexpr int PAINT_BLUE = 1;    // car1
constexpr int PAINT_SHADOW = 2;  // planar shadow pass

// How far along any axis a part of either model may reach from the origin of
// its car's frame, in scene units, whatever the car's heading, swerve, steer
// and wheel roll: the single-seater's nose and wings come to just under 0.9.
constexpr float CAR_REACH = 1.0f;

// Which model draws both cars: 1 the primary single-seater, 0 the coupe.
extern int primary_model_on;

// Rolls the wheels of the model in use by 16 degrees; once per tick.
void advance_wheel_spin();

// Draw car1 / car2 at their places in the colours of `paint`; a crashed car2
// is drawn as its debris, in shadow colours when `debris_shadow` is nonzero.
// Both leave the matrix stack as they found it.
void draw_car1(int paint);
void draw_car2(int paint, int debris_shadow);

// Multiplies car2's placement onto the modelview matrix.
void place_car2();
