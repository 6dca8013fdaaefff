// State owned by the application shell: the window ids, the information
// screen toggle, the main camera, the driver view and the readout digits.
#pragma once

// GLUT window ids, as glutCreateWindow returned them.
extern int driver_window;
extern int main_window;

// 1 while the main window shows the information picture.
extern int show_info;

// 1 while the race ticks at every turn of the main loop, so each frame asks
// for the next at once; 0 while it is paused or paced, when the windows draw
// only when something changes.
extern int continuous_redraw;

// Main camera: gluLookAt(eye, center, up). The follow modes overwrite the
// center and the eye's x and z every frame.
extern float eye_x, eye_y, eye_z;
extern float center_x, center_y, center_z;
extern float up_x, up_y, up_z;

// Direction of the driver view; the arrow keys set at most one of them.
extern int look_back;
extern int look_right;
extern int look_left;

// Point on the ground the driver view looks at, placed every frame.
extern float driver_center_x;
extern float driver_center_z;

// x of the last mouse event that steered car2.
extern int last_mouse_x;

// Glyph indices of the driver view's speed readout.
extern int speed_hundreds;
extern int speed_tens;
extern int speed_units;
