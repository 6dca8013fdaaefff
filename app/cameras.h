// The cameras of both windows, as plain state: where each looks from, at and
// with which up direction. display() hands these to gluLookAt.
#pragma once

// Driver's eye height, and how far its aim point lies ahead or behind car2
// and to either side.
constexpr float DRIVER_EYE_HEIGHT = 0.8f;
constexpr double DRIVER_AIM_AHEAD = 1.5;
constexpr double DRIVER_AIM_SIDE = 5.0;
// How far towards -z the main camera's eye sits from a car it rides on.
constexpr float MOUNT_OFFSET_Z = 1.0f;

struct CameraView {
    float eye[3];
    float center[3];
    float up[3];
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
