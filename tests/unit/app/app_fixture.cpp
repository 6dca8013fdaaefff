#include "app_fixture.h"

#include "app/startup.h"
#include "app/toggles.h"
#include "cars/car_models.h"
#include "fake_glut_seam.h"
#include "sim/car_state.h"
#include "sim/crash_debris.h"

namespace {

// Every global the shell reads or writes, as one value.
struct ShellGlobals {
    CarState car1, car2;
    float theta1, rad_dist1;
    int rotation, left_limit, right_limit;
    float pos_y;
    int crashed;
    CrashDebris debris;

    int fog_on, reflections_on, shadows_on, primary_model_on, debug_mode, show_info;
    int surface_textured, track_textured, buildings_textured, signs_textured;
    int shadow_mode;
    float spin_angle;
    float primary_wheel_spin, alternate_wheel_spin;

    int driver_window, main_window;
    float eye[3], center[3], up[3];
    int look_back, look_right, look_left;
    float driver_center_x, driver_center_z;
    int last_mouse_x;
    int speed_hundreds, speed_tens, speed_units;
};

ShellGlobals capture() {
    return {car1,
            car2,
            theta1,
            rad_dist1,
            rotation,
            left_limit,
            right_limit,
            pos_y,
            crashed,
            debris,
            fog_on,
            reflections_on,
            shadows_on,
            primary_model_on,
            debug_mode,
            show_info,
            environment.surface_textured,
            environment.track_textured,
            environment.buildings_textured,
            environment.signs_textured,
            environment.shadow_mode,
            environment.spin_angle,
            primary_model.wheel_spin,
            alternate_model.wheel_spin,
            driver_window,
            main_window,
            {eye_x, eye_y, eye_z},
            {center_x, center_y, center_z},
            {up_x, up_y, up_z},
            look_back,
            look_right,
            look_left,
            driver_center_x,
            driver_center_z,
            last_mouse_x,
            speed_hundreds,
            speed_tens,
            speed_units};
}

void restore(const ShellGlobals& g) {
    car1 = g.car1;
    car2 = g.car2;
    theta1 = g.theta1;
    rad_dist1 = g.rad_dist1;
    rotation = g.rotation;
    left_limit = g.left_limit;
    right_limit = g.right_limit;
    pos_y = g.pos_y;
    crashed = g.crashed;
    debris = g.debris;
    fog_on = g.fog_on;
    reflections_on = g.reflections_on;
    shadows_on = g.shadows_on;
    primary_model_on = g.primary_model_on;
    debug_mode = g.debug_mode;
    show_info = g.show_info;
    environment.surface_textured = g.surface_textured;
    environment.track_textured = g.track_textured;
    environment.buildings_textured = g.buildings_textured;
    environment.signs_textured = g.signs_textured;
    environment.shadow_mode = g.shadow_mode;
    environment.spin_angle = g.spin_angle;
    primary_model.wheel_spin = g.primary_wheel_spin;
    alternate_model.wheel_spin = g.alternate_wheel_spin;
    driver_window = g.driver_window;
    main_window = g.main_window;
    eye_x = g.eye[0], eye_y = g.eye[1], eye_z = g.eye[2];
    center_x = g.center[0], center_y = g.center[1], center_z = g.center[2];
    up_x = g.up[0], up_y = g.up[1], up_z = g.up[2];
    look_back = g.look_back;
    look_right = g.look_right;
    look_left = g.look_left;
    driver_center_x = g.driver_center_x;
    driver_center_z = g.driver_center_z;
    last_mouse_x = g.last_mouse_x;
    speed_hundreds = g.speed_hundreds;
    speed_tens = g.speed_tens;
    speed_units = g.speed_units;
}

}  // namespace

void reset_all_globals() {
    // Taken at the first set-up, before any test has run: the globals as the
    // program's own static initialisers left them.
    static const ShellGlobals before_main = capture();
    restore(before_main);
    init_start_state();
    fake_seam::reset();
}
