// Every menu feature from one number, a bit each, so a test can walk all
// their combinations: bits 0 to 9 are fog, reflections, shadows, the track,
// surface, building and sign textures, the information picture, debug mode
// and the coupe.
#pragma once

#include "app/shell_state.h"
#include "cars/car_drawing.h"
#include "render/environment.h"
#include "render/scene_passes.h"
#include "sim/debug_mode.h"

constexpr int TOGGLE_BITS = 10;

inline void set_toggles(int bits) {
    fog_on = bits & 1;
    reflections_on = (bits >> 1) & 1;
    shadows_on = (bits >> 2) & 1;
    environment.track_textured = (bits >> 3) & 1;
    environment.surface_textured = (bits >> 4) & 1;
    environment.buildings_textured = (bits >> 5) & 1;
    environment.signs_textured = (bits >> 6) & 1;
    show_info = (bits >> 7) & 1;
    debug_mode = (bits >> 8) & 1;
    primary_model_on = ((bits >> 9) & 1) ? 0 : 1;  // the bit picks the other model
}
