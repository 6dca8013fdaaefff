// The idle callback: one tick of the race and of the scene's animation.
#pragma once

// Squared distances between the cars' centres below which car1 avoids car2,
// and below which the collision test runs.
constexpr double AVOID_RANGE_SQ = 15.0;
constexpr double COLLIDE_RANGE_SQ = 3.1;

void simulation_tick();
