// The cameras of both windows, as plain state: where each looks from, at and
// with which up direction. display() hands these to gluLookAt.
#pragma once

// Driver's eye height, and how far its aim point lies ahead or behind car2
// and to either side.
constexpr double DRIVER_EYE_HEIGHT = 0.8;
constexpr double DRIVER_AIM_AHEAD = 1.5;
constexpr double DRIVER_AIM_SIDE = 5.0;
// How far towards -z the main camera's eye sits from a car it rides on.
constexpr float MOUNT_OFFSET_Z = 1.0f;

// In gluLookAt's own double precision, so a constant such as the driver's
// eye height reaches it unrounded.
struct CameraView {
    double eye[3];
    double center[3];
    double up[3];
};

// Places driver_center_x/z from car2's position, heading and the look flags;
// a combination of flags the keys never set leaves them as they were.
void aim_driver_view();
// The main camera's follow modes: the center onto the followed car, the eye
// over the car it rides on. Both apply only while exactly one car has the flag.
void follow_cars();

// The views as the state now holds them; neither changes any state.
CameraView driver_camera();
CameraView main_camera();
