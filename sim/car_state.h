// State of the two cars and of car1's path around the oval.
//
// World frame: right-handed, y up, ground at y = 0. A car at angle 0 faces -z;
// angles are degrees except `heading`, which is radians. The oval's straights
// lie at 3 <= |x| <= 6 for -8 < z < 8, its half-ring ends around (0, -8) and
// (0, 8); it is driven counterclockwise seen from above.
#pragma once

// The one degrees-to-radians factor (slightly above pi / 180).
constexpr double DEG_TO_RAD = 0.01745329277777778;

// Values of `rotation`: the last steering action of car1.
constexpr int STEER_STRAIGHT = 0;
constexpr int STEER_LEFT = 1;   // towards the inside of the oval
constexpr int STEER_RIGHT = 2;  // towards the outside

// The start grid, restored by the reset: both cars on the start straight at
// z = 0, car1 in the lane at offset 4 and car2 one unit further out.
constexpr float CAR1_START_X = 4;
constexpr float CAR2_START_X = 5;
constexpr float START_LANE_OFFSET = CAR1_START_X;
// Ride height of the primary car model, the one shown at start.
constexpr float PRIMARY_RIDE_HEIGHT = 0.1f;

struct CarState {
    float pos_x;
    float pos_z;
    float turn_angle;   // degrees
    float heading;      // radians
    float speed;        // units per tick
    float corner_x[4];  // footprint: front-left, front-right, rear-left, rear-right
    float corner_z[4];
    int camera_target;  // the main camera aims at this car
    int camera_mount;   // the main camera's eye rides over this car
};

extern CarState car1;  // driven by the program
extern CarState car2;  // driven by the user

// car1's path and steering.
extern float theta1;     // degrees travelled on the current curve, 0 on straights
extern float rad_dist1;  // lane offset: curve radius, |pos_x| on a straight
extern int rotation;     // STEER_STRAIGHT, STEER_LEFT or STEER_RIGHT
extern int left_limit;   // 1 once car1 can move no further inwards
extern int right_limit;  // 1 once car1 can move no further outwards

extern float pos_y;  // ride height of both cars
extern int crashed;  // car2 has crashed and is drawn as debris
