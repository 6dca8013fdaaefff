// car1's way round the oval: the per-tick advance and the placement that
// settles its position on a curve and carries it onto the next straight.
#pragma once

// One tick of car1: random speed variation and the move along its segment.
void advance_car1();

// The placement that place_car1 multiplies onto the modelview matrix:
// translate(first), rotate(angle about +y), translate(second), each part
// present only when its flag says so. `placement_case` is 1..6 as a lap meets
// them, or 0 when no case matches (nothing is applied then).
struct Car1Placement {
    int placement_case;
    float first[3];
    bool has_rotation;
    float angle;  // degrees about +y
    bool has_second;
    float second[3];
};

// The state half of place_car1: settles car1 on a curve or at a curve's end,
// prints the debug lines, and returns the placement to apply. Calling it again
// without a tick in between gives the same placement and changes nothing.
Car1Placement settle_car1();
