#include "app_fixture.h"

#include "app/toggles.h"
#include "cars/car_models.h"
#include "fake_glut_seam.h"
#include "sim/car_state.h"
#include "sim/crash_debris.h"
#include "tests/support/race_start.h"

void reset_all_globals() {
    reset_race_globals();

    fog_on = 0;
    reflections_on = 0;
    shadows_on = 0;
    primary_model_on = 1;
    show_info = 0;
    environment.surface_textured = 0;
    environment.track_textured = 0;
    environment.buildings_textured = 0;
    environment.signs_textured = 0;
    environment.spin_angle = 0;
    primary_model.wheel_spin = 0;
    alternate_model.wheel_spin = 0;

    driver_window = 0;
    main_window = 0;
    eye_x = 0, eye_y = 20, eye_z = 0;
    center_x = 0, center_y = 0, center_z = 0;
    up_x = 1, up_y = 0, up_z = 0;
    look_back = 0;
    look_right = 0;
    look_left = 0;
    driver_center_x = 0;
    driver_center_z = 0;
    last_mouse_x = 0;
    speed_hundreds = 0;
    speed_tens = 0;
    speed_units = 0;

    fake_seam::reset();
}
