// car1's placement on the oval, multiplied onto the current modelview matrix.
#pragma once

// A point in the drawing space of the pass that places a car.
struct CarOrigin {
    float x, y, z;
};

// Settles car1's position on a curve or at a curve's end, then applies the
// matching translation and rotation. Repeated calls without a tick between
// them apply the same placement. Returns where the placement puts the origin
// of car1's frame.
CarOrigin place_car1();
