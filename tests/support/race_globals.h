// The race's whole state as one value, for suites that link the shell: the
// globals of sim/ (race_reset.h) and those of render/, cars/ and app/ the
// race changes, to put back or to compare a state before and after.
#pragma once

#include "app/shell_state.h"
#include "cars/car_drawing.h"
#include "cars/car_models.h"
#include "render/environment.h"
#include "render/frame_savings.h"
#include "render/scene_passes.h"
#include "tests/support/race_reset.h"

// Every global of render/, cars/ and app/ the race changes (but the window
// ids), as one value.
struct ShellGlobals : GlobalsValue<ShellGlobals> {
    int fog_on, reflections_on, shadows_on, frame_savings_on;
    int track_textured, surface_textured, buildings_textured, signs_textured;
    int shadow_mode;
    float spin_angle;

    int primary_model_on;
    float primary_wheel_spin, alternate_wheel_spin;

    int show_info, continuous_redraw;
    float eye_x, eye_y, eye_z, center_x, center_y, center_z, up_x, up_y, up_z;
    int look_back, look_right, look_left;
    float driver_center_x, driver_center_z;
    int last_mouse_x;
    int speed_hundreds, speed_tens, speed_units;

    // The one list: each member with the global it holds.
    template <class Visit>
    static void each(Visit&& visit) {
        visit(&ShellGlobals::fog_on, ::fog_on);
        visit(&ShellGlobals::reflections_on, ::reflections_on);
        visit(&ShellGlobals::shadows_on, ::shadows_on);
        visit(&ShellGlobals::frame_savings_on, ::frame_savings_on);
        visit(&ShellGlobals::track_textured, environment.track_textured);
        visit(&ShellGlobals::surface_textured, environment.surface_textured);
        visit(&ShellGlobals::buildings_textured, environment.buildings_textured);
        visit(&ShellGlobals::signs_textured, environment.signs_textured);
        visit(&ShellGlobals::shadow_mode, environment.shadow_mode);
        visit(&ShellGlobals::spin_angle, environment.spin_angle);
        visit(&ShellGlobals::primary_model_on, ::primary_model_on);
        visit(&ShellGlobals::primary_wheel_spin, primary_model.wheel_spin);
        visit(&ShellGlobals::alternate_wheel_spin, alternate_model.wheel_spin);
        visit(&ShellGlobals::show_info, ::show_info);
        visit(&ShellGlobals::continuous_redraw, ::continuous_redraw);
        visit(&ShellGlobals::eye_x, ::eye_x);
        visit(&ShellGlobals::eye_y, ::eye_y);
        visit(&ShellGlobals::eye_z, ::eye_z);
        visit(&ShellGlobals::center_x, ::center_x);
        visit(&ShellGlobals::center_y, ::center_y);
        visit(&ShellGlobals::center_z, ::center_z);
        visit(&ShellGlobals::up_x, ::up_x);
        visit(&ShellGlobals::up_y, ::up_y);
        visit(&ShellGlobals::up_z, ::up_z);
        visit(&ShellGlobals::look_back, ::look_back);
        visit(&ShellGlobals::look_right, ::look_right);
        visit(&ShellGlobals::look_left, ::look_left);
        visit(&ShellGlobals::driver_center_x, ::driver_center_x);
        visit(&ShellGlobals::driver_center_z, ::driver_center_z);
        visit(&ShellGlobals::last_mouse_x, ::last_mouse_x);
        visit(&ShellGlobals::speed_hundreds, ::speed_hundreds);
        visit(&ShellGlobals::speed_tens, ::speed_tens);
        visit(&ShellGlobals::speed_units, ::speed_units);
    }
};

// Every global of sim/, render/, cars/ and app/ (but the window ids).
struct RaceGlobals {
    SimGlobals sim;
    ShellGlobals shell;

    static RaceGlobals take() { return {SimGlobals::take(), ShellGlobals::take()}; }
    void put_back() const {
        sim.put_back();
        shell.put_back();
    }
    bool operator==(const RaceGlobals& other) const {
        return sim == other.sim && shell == other.shell;
    }
};
