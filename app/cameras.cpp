/*
 * Works out where the two windows' cameras stand and look, from the cars' positions and the flags
 * the keys set. The two updating functions write the shared camera state, and the two view
 * functions pack that state for gluLookAt. An update has to run before its view is taken in a
 * frame, or the camera trails the car.
 */
#include "app/cameras.h"

#include <cmath>

#include "app/shell_state.h"
#include "sim/car_state.h"

void aim_driver_view() {
    const double x = car2.pos_x;
    const double z = car2.pos_z;
    const double sin_h = std::sin(static_cast<double>(car2.heading));
    const double cos_h = std::cos(static_cast<double>(car2.heading));
    double aim_x = driver_center_x;
    double aim_z = driver_center_z;
    if (look_back == 0 && look_right == 0 && look_left == 0) {
        // Heading 0 faces -z, and a growing heading turns left: at 0 the aim is 1.5 towards -z, at
        // 90 degrees 1.5 towards -x.
        aim_x = x - sin_h * DRIVER_AIM_AHEAD;
        aim_z = z - cos_h * DRIVER_AIM_AHEAD;
    } else if (look_back == 1 && look_right == 0 && look_left == 0) {
        aim_x = x + sin_h * DRIVER_AIM_AHEAD;
        aim_z = z + cos_h * DRIVER_AIM_AHEAD;
    } else if (look_back == 0 && look_right == 1 && look_left == 0) {
        aim_x = x + cos_h * DRIVER_AIM_SIDE;
        aim_z = z - sin_h * DRIVER_AIM_SIDE;
    } else if (look_back == 0 && look_right == 0 && look_left == 1) {
        aim_x = x - cos_h * DRIVER_AIM_SIDE;
        aim_z = z + sin_h * DRIVER_AIM_SIDE;
    }
    driver_center_x = static_cast<float>(aim_x);
    driver_center_z = static_cast<float>(aim_z);
}

void follow_cars() {
    if (car1.camera_target == 1 && car2.camera_target == 0) {
        center_x = car1.pos_x;
        center_y = pos_y;
        center_z = car1.pos_z;
    } else if (car1.camera_target == 0 && car2.camera_target == 1) {
        center_x = car2.pos_x;
        center_y = pos_y;
        center_z = car2.pos_z;
    }
    if (car1.camera_mount == 1 && car2.camera_mount == 0) {
        eye_x = car1.pos_x;
        // Stepping back along z keeps the line of sight off the vertical. Straight above the car
        // it would be parallel to the up vector (0, 1, 0) that the follow keys set, and gluLookAt
        // could not derive a view from that. The eye's height stays as the key left it.
        eye_z = car1.pos_z - MOUNT_OFFSET_Z;
    } else if (car1.camera_mount == 0 && car2.camera_mount == 1) {
        eye_x = car2.pos_x;
        eye_z = car2.pos_z - MOUNT_OFFSET_Z;
    }
}

CameraView driver_camera() {
    return {{car2.pos_x, DRIVER_EYE_HEIGHT, car2.pos_z},
            {driver_center_x, pos_y, driver_center_z},
            {0, 1, 0}};
}

CameraView main_camera() {
    return {{eye_x, eye_y, eye_z}, {center_x, center_y, center_z}, {up_x, up_y, up_z}};
}
