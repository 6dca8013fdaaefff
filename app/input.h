// Keyboard, special keys and mouse of the main window: cameras, car2's speed
// and steering, the race reset.
#pragma once

// car2's speed per A or Z press, and the speed below which A still acts.
constexpr float SPEED_STEP = 0.03f;
constexpr double SPEED_LIMIT = 0.36;
// car2's steering per mouse motion event, degrees; past +-STEER_WRAP it wraps to 0.
constexpr float STEER_STEP = 6.0f;
constexpr float STEER_WRAP = 360.0f;

constexpr unsigned char ESC_KEY = 27;

// GLUT keyboard callback: camera presets, speed, reset, quit.
void handle_key(unsigned char key, int x, int y);
// GLUT special-key callback: fixed cameras and the driver view's direction.
void handle_special_key(int key, int x, int y);
// GLUT motion callback: steers car2 while it is moving.
void handle_mouse_motion(int x, int y);

// The main camera's start state: straight down from 20 up, +x at the top.
void reset_camera();
// What R does: both cars, car1's path, the driver view and the camera back to
// the start. Toggles, debris, spin angles and corners are left alone.
void reset_race();
