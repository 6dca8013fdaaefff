// car1's lane changes: back to the inside when alone, round car2 when it is
// close ahead.
#pragma once

double abs_diff(double a, double b);
double square(double a);
// Squared distance of the ground point (x, z) from the curve centre (0, zc).
double centre_distance_squared(double x, double z, double zc);

void steer_left();      // one step towards the inside
void steer_right();     // one step towards the outside
void steer_straight();  // stop swerving

// Called by the tick while car2 is within reach; the argument is the squared
// distance between the cars' centres.
void avoid_car2(double distance_squared);
