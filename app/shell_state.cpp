#include "app/shell_state.h"

int driver_window = 0;
int main_window = 0;

int show_info = 0;

int continuous_redraw = 1;

// Straight down from 20 units above the origin, +x towards the top.
float eye_x = 0, eye_y = 20, eye_z = 0;
float center_x = 0, center_y = 0, center_z = 0;
float up_x = 1, up_y = 0, up_z = 0;

int look_back = 0;
int look_right = 0;
int look_left = 0;

float driver_center_x = 0;
float driver_center_z = 0;

int last_mouse_x = 0;

int speed_hundreds = 0;
int speed_tens = 0;
int speed_units = 0;
