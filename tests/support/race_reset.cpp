#include "tests/support/race_reset.h"

#include "app/shell_state.h"
#include "cars/car_drawing.h"
#include "cars/car_models.h"
#include "render/environment.h"
#include "render/frame_savings.h"
#include "render/scene_passes.h"
#include "sim/random.h"

namespace {

// Every global of render/, cars/ and app/ the race changes, as one value.
struct ShellGlobals {
    int fog_on, reflections_on, shadows_on, frame_savings_on;
    int track_textured, surface_textured, buildings_textured, signs_textured;
    int shadow_mode;
    float spin_angle;

    int primary_model_on;
    float primary_wheel_spin, alternate_wheel_spin;

    int show_info, continuous_redraw;
    float eye[3], center[3], up[3];
    int look_back, look_right, look_left;
    float driver_center_x, driver_center_z;
    int last_mouse_x;
    int speed_hundreds, speed_tens, speed_units;

    static ShellGlobals take() {
        return {::fog_on,
                ::reflections_on,
                ::shadows_on,
                ::frame_savings_on,
                environment.track_textured,
                environment.surface_textured,
                environment.buildings_textured,
                environment.signs_textured,
                environment.shadow_mode,
                environment.spin_angle,
                ::primary_model_on,
                primary_model.wheel_spin,
                alternate_model.wheel_spin,
                ::show_info,
                ::continuous_redraw,
                {eye_x, eye_y, eye_z},
                {center_x, center_y, center_z},
                {up_x, up_y, up_z},
                ::look_back,
                ::look_right,
                ::look_left,
                ::driver_center_x,
                ::driver_center_z,
                ::last_mouse_x,
                ::speed_hundreds,
                ::speed_tens,
                ::speed_units};
    }
    void put_back() const {
        ::fog_on = fog_on;
        ::reflections_on = reflections_on;
        ::shadows_on = shadows_on;
        ::frame_savings_on = frame_savings_on;
        environment.track_textured = track_textured;
        environment.surface_textured = surface_textured;
        environment.buildings_textured = buildings_textured;
        environment.signs_textured = signs_textured;
        environment.shadow_mode = shadow_mode;
        environment.spin_angle = spin_angle;
        ::primary_model_on = primary_model_on;
        primary_model.wheel_spin = primary_wheel_spin;
        alternate_model.wheel_spin = alternate_wheel_spin;
        ::show_info = show_info;
        ::continuous_redraw = continuous_redraw;
        eye_x = eye[0], eye_y = eye[1], eye_z = eye[2];
        center_x = center[0], center_y = center[1], center_z = center[2];
        up_x = up[0], up_y = up[1], up_z = up[2];
        ::look_back = look_back;
        ::look_right = look_right;
        ::look_left = look_left;
        ::driver_center_x = driver_center_x;
        ::driver_center_z = driver_center_z;
        ::last_mouse_x = last_mouse_x;
        ::speed_hundreds = speed_hundreds;
        ::speed_tens = speed_tens;
        ::speed_units = speed_units;
    }
};

// As for the simulation's part: before any test, the start values.
const ShellGlobals SHELL_GLOBALS_BEFORE_MAIN = ShellGlobals::take();

}  // namespace

void restore_race_globals() {
    SIM_GLOBALS_BEFORE_MAIN.put_back();
    SHELL_GLOBALS_BEFORE_MAIN.put_back();
}

void reset_race_state() {
    restore_race_globals();
    place_cars_on_start_grid();
}

void reset_race_state(unsigned int seed) {
    reset_race_state();
    seed_random(seed);
}
