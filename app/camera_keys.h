// The camera keys of the main window, in one table: the digits (cameras
// watching or riding on a car), F1 to F12, Insert and Home (fixed cameras; F1
// is the top view of the start) and the arrows (where Driver View looks).
// The input code applies them from here, a replay lets exactly these act, and
// the tools name them from here.
#pragma once

#include <cstddef>
#include <string>

enum class CameraAction {
    follow,      // aim at `car`; with `mount` the eye rides over it at eye[1]
    fixed,       // eye and centre as given
    start_view,  // the main camera's start state
    look,        // Driver View looks ahead, back, right or left
};

enum class LookDirection { ahead, back, right, left };

struct CameraKey {
    const char* name;  // as the tools' --camera takes it, case aside
    bool special;      // a GLUT special key; else a character
    int code;
    CameraAction action;
    int car;  // follow: 1 or 2
    bool mount;
    float eye[3];
    float center[3];
    LookDirection look;
};

extern const CameraKey CAMERA_KEYS[];
extern const std::size_t CAMERA_KEY_COUNT;

// The entry of a key, or null when it moves no camera.
const CameraKey* find_camera_key(bool special, int code);

// The entry named `name` ("4", "F4", "f4", "Insert", "left"), or null.
const CameraKey* camera_key_named(const std::string& name);
