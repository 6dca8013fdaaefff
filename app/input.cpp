#include "app/input.h"

#include <cstdio>

#include "app/glut_seam.h"
#include "app/shell_state.h"
#include "gfx/glut_api.h"
#include "sim/car_state.h"
#include "sim/debug_mode.h"

namespace {

// ---------------------------------------------------------------------------
// Camera presets
// ---------------------------------------------------------------------------

constexpr int FOLLOW_CAR1 = 1;
constexpr int FOLLOW_CAR2 = 2;

// A digit key aims the main camera at one car; with `mount` the eye also rides
// over it, so only the eye's height is set.
struct DigitPreset {
    unsigned char key;
    int car;
    bool mount;
    float eye[3];
};

constexpr DigitPreset DIGIT_PRESETS[] = {
    {'1', FOLLOW_CAR1, false, {0, 2, 0}},   {'2', FOLLOW_CAR1, false, {0, 1, -11}},
    {'3', FOLLOW_CAR1, false, {0, 1, 11}},  {'4', FOLLOW_CAR1, false, {9, 5, 0}},
    {'5', FOLLOW_CAR1, true, {0, 2, 0}},    {'6', FOLLOW_CAR2, false, {0, 2, 0}},
    {'7', FOLLOW_CAR2, false, {0, 1, -11}}, {'8', FOLLOW_CAR2, false, {0, 1, 11}},
    {'9', FOLLOW_CAR2, false, {9, 5, 0}},   {'0', FOLLOW_CAR2, true, {0, 2, 0}},
};

// A fixed camera of the special keys; F1 is the start view instead.
struct FixedCamera {
    int key;
    float eye[3];
    float center[3];
};

constexpr FixedCamera FIXED_CAMERAS[] = {
    {GLUT_KEY_F2, {-7.5f, 1, 0}, {8, 1, 0}},      {GLUT_KEY_F3, {7.5f, 1, 0}, {-8, 1, 0}},
    {GLUT_KEY_F4, {2.5f, 1, -4}, {4.5f, 0, 0}},   {GLUT_KEY_F5, {-2.5f, 1, 4}, {-4.5f, 1, 0}},
    {GLUT_KEY_F6, {-2.5f, 1, -4}, {-4.5f, 0, 0}}, {GLUT_KEY_F7, {0, 1, -4}, {7, 2, -8}},
    {GLUT_KEY_F8, {0, 1, 4}, {7, 2, 8}},          {GLUT_KEY_F9, {0, 6, -4}, {8, 1, 0}},
    {GLUT_KEY_F10, {0, 6, 4}, {8, 1, 0}},         {GLUT_KEY_F11, {0, 5, 0}, {-6, 1, -10}},
    {GLUT_KEY_F12, {0, 5, 0}, {-6, 1, 10}},       {GLUT_KEY_INSERT, {-11, 8, -12}, {3, 1, 0}},
    {GLUT_KEY_HOME, {-11, 8, 12}, {3, 1, 0}},
};

void stop_following() {
    car1.camera_target = 0;
    car1.camera_mount = 0;
    car2.camera_target = 0;
    car2.camera_mount = 0;
}

// Every preset but the top view keeps the world's up.
void level_up() {
    up_x = 0;
    up_y = 1;
    up_z = 0;
}

void apply_digit_preset(const DigitPreset& preset) {
    if (!preset.mount) {
        eye_x = preset.eye[0];
        eye_z = preset.eye[2];
    }
    eye_y = preset.eye[1];
    level_up();
    stop_following();
    CarState& followed = preset.car == FOLLOW_CAR1 ? car1 : car2;
    followed.camera_target = 1;
    followed.camera_mount = preset.mount ? 1 : 0;
}

void apply_fixed_camera(const FixedCamera& camera) {
    eye_x = camera.eye[0];
    eye_y = camera.eye[1];
    eye_z = camera.eye[2];
    center_x = camera.center[0];
    center_y = camera.center[1];
    center_z = camera.center[2];
    level_up();
    stop_following();
}

void set_look_direction(int back, int right, int left) {
    look_back = back;
    look_right = right;
    look_left = left;
}

// ---------------------------------------------------------------------------
// car2's speed
// ---------------------------------------------------------------------------

// The float speed is compared with the double limit, so twelve steps
// (0.35999998) still let a thirteenth through.
void speed_up() {
    if (car2.speed < SPEED_LIMIT) {
        car2.speed += SPEED_STEP;
    }
}

void slow_down() {
    if (car2.speed > 0) {
        car2.speed -= SPEED_STEP;
    }
}

}  // namespace

void reset_camera() {
    eye_x = 0;
    eye_y = 20;
    eye_z = 0;
    center_x = 0;
    center_y = 0;
    center_z = 0;
    up_x = 1;
    up_y = 0;
    up_z = 0;
    stop_following();
}

void reset_race() {
    car1.pos_x = CAR1_START_X;
    car1.pos_z = 0;
    theta1 = 0;
    rad_dist1 = START_LANE_OFFSET;
    car1.turn_angle = 0;
    car1.heading = 0;
    rotation = STEER_STRAIGHT;
    left_limit = 0;
    right_limit = 0;
    car2.pos_x = CAR2_START_X;
    car2.pos_z = 0;
    last_mouse_x = 0;
    car2.turn_angle = 0;
    car2.heading = 0;
    crashed = 0;
    driver_center_x = 0;
    driver_center_z = 0;
    set_look_direction(0, 0, 0);
    car2.speed = 0;
    reset_camera();
}

void handle_key(unsigned char key, int, int) {
    for (const DigitPreset& preset : DIGIT_PRESETS) {
        if (preset.key == key) {
            apply_digit_preset(preset);
        }
    }
    switch (key) {
        case ESC_KEY:
            end_program(0);
        case 'A':
        case 'a':
            speed_up();
            break;
        case 'Z':
        case 'z':
            slow_down();
            break;
        case 'R':
        case 'r':
            reset_race();
            break;
        default:
            break;
    }
    post_redisplay();
}

void handle_special_key(int key, int, int) {
    for (const FixedCamera& camera : FIXED_CAMERAS) {
        if (camera.key == key) {
            apply_fixed_camera(camera);
        }
    }
    switch (key) {
        case GLUT_KEY_F1:
            reset_camera();
            break;
        case GLUT_KEY_UP:
            set_look_direction(0, 0, 0);
            break;
        case GLUT_KEY_DOWN:
            set_look_direction(1, 0, 0);
            break;
        case GLUT_KEY_RIGHT:
            set_look_direction(0, 1, 0);
            break;
        case GLUT_KEY_LEFT:
            set_look_direction(0, 0, 1);
            break;
        default:
            break;
    }
    post_redisplay();
}

void handle_mouse_motion(int x, int) {
    // A standing car does not steer, and keeps the last steering x.
    if (car2.speed > 0) {
        // Moving right turns car2 to its right, which lowers the angle.
        if (last_mouse_x < x) {
            car2.turn_angle -= STEER_STEP;
            if (car2.turn_angle < -STEER_WRAP) {
                car2.turn_angle = 0;
            }
        } else if (last_mouse_x > x) {
            car2.turn_angle += STEER_STEP;
            if (car2.turn_angle > STEER_WRAP) {
                car2.turn_angle = 0;
            }
        }
        car2.heading = static_cast<float>(car2.turn_angle * DEG_TO_RAD);
        last_mouse_x = x;
    }
    if (debug_mode == 1) {
        std::printf("x value = %d\n", x);
        std::printf("car2.turn_angle = %.2f\n\n", car2.turn_angle);
    }
}
