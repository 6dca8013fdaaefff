// The swerve yaw with which car1 is drawn: it leans towards the side the last
// steering step moved it to and straightens again once steering stops.
#pragma once

constexpr float SWERVE_LIMIT = 20;       // degrees either way
constexpr float SWERVE_TURN_STEP = 2;    // per draw while steering
constexpr float SWERVE_RETURN_STEP = 4;  // per draw on the way back

// Steps car1.turn_angle once by `rotation`. Called on every draw of car1, so
// the lean builds up per pass, not per tick.
void step_car1_swerve();
