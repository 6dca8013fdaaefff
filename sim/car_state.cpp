#include "sim/car_state.h"

// The cars start at zero; the entry point and the reset put them on the grid.
CarState car1 = {};
CarState car2 = {};

float theta1 = 0;
float rad_dist1 = START_LANE_OFFSET;
int rotation = STEER_STRAIGHT;
int left_limit = 0;
int right_limit = 0;

float pos_y = PRIMARY_RIDE_HEIGHT;
int crashed = 0;
