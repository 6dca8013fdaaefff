/*
 * Turns key presses and mouse motion into changes of the shared camera and car state, which later
 * frames read. Both key callbacks look the key up in the camera table, apply its entry if there is
 * one, and ask for a redraw; the character callback also handles speed, reset and quit. Following
 * a car is recorded as flags on that car, and the camera is moved onto it when a frame is drawn.
 */
#include "app/input.h"

#include <cstdio>

#include "app/camera_keys.h"
#include "app/glut_seam.h"
#include "app/shell_state.h"
#include "sim/car_state.h"
#include "sim/debug_mode.h"

namespace {

// ---------------------------------------------------------------------------
// Camera presets
// ---------------------------------------------------------------------------

void stop_following() {
    // Both cars are cleared because follow_cars() acts on a flag only while the other car's is 0;
    // one left over would stop the following.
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

void set_look_direction(int back, int right, int left) {
    look_back = back;
    look_right = right;
    look_left = left;
}

void apply_camera_key(const CameraKey& key) {
    switch (key.action) {
        case CameraAction::follow: {
            // Riding over the car, only the eye's height is set.
            if (!key.mount) {
                // These are places in the world, not offsets from the car: key 2 puts the eye at
                // (0, 1, -11), and from there it turns to watch the car.
                eye_x = key.eye[0];
                eye_z = key.eye[2];
            }
            eye_y = key.eye[1];
            level_up();
            // Has to come before the flags are set below, or it would clear them again.
            stop_following();
            CarState& followed = key.car == 1 ? car1 : car2;
            followed.camera_target = 1;
            followed.camera_mount = key.mount ? 1 : 0;
            break;
        }
        case CameraAction::fixed:
            eye_x = key.eye[0];
            eye_y = key.eye[1];
            eye_z = key.eye[2];
            center_x = key.center[0];
            center_y = key.center[1];
            center_z = key.center[2];
            level_up();
            stop_following();
            break;
        case CameraAction::start_view:
            reset_camera();
            break;
        case CameraAction::look:
            // All three flags are written each time, so the previous direction never lingers;
            // ahead is all three at 0.
            set_look_direction(key.look == LookDirection::back ? 1 : 0,
                               key.look == LookDirection::right ? 1 : 0,
                               key.look == LookDirection::left ? 1 : 0);
            break;
    }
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
    // The view is straight down, so up cannot be the y axis, which would be parallel to it.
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
    // With the flags at 0, the next Driver View frame computes its aim point afresh from car2 and
    // replaces the zeros above.
    set_look_direction(0, 0, 0);
    car2.speed = 0;
    reset_camera();
}

void handle_key(unsigned char key, int, int) {
    if (const CameraKey* camera = find_camera_key(false, key)) {
        apply_camera_key(*camera);
    }
    switch (key) {
        case ESC_KEY:
            // Needs no break, since end_program() does not return.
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
    if (const CameraKey* camera = find_camera_key(true, key)) {
        apply_camera_key(*camera);
    }
    post_redisplay();
}

void handle_mouse_motion(int x, int) {
    // A standing car does not steer, and keeps the last steering x.
    if (car2.speed > 0) {
        // Moving right turns car2 to its right, which lowers the angle.
        if (last_mouse_x < x) {
            // The step is the same however far the mouse moved, so 1 pixel and 50 pixels both turn
            // 6 degrees. From 0, the 60th step right reaches -360, which is kept, and the 61st
            // passes it and becomes 0.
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
        // The angle is kept in degrees for stepping and the heading in radians for std::sin and
        // std::cos.
        car2.heading = static_cast<float>(car2.turn_angle * DEG_TO_RAD);
        last_mouse_x = x;
    }
    if (debug_mode == 1) {
        std::printf("x value = %d\n", x);
        std::printf("car2.turn_angle = %.2f\n\n", car2.turn_angle);
    }
}
