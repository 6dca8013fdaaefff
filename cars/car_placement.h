// car1's placement on the oval, multiplied onto the current modelview matrix.
#pragma once

// Settles car1's position on a curve or at a curve's end, then applies the
// matching translation and rotation. Repeated calls without a tick between
// them apply the same placement.
void place_car1();
