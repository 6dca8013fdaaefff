// Every feature toggle the menu flips. Each lives with the lowest layer that
// reads it; this header only gathers them for the shell.
#pragma once

#include "app/shell_state.h"      // show_info
#include "cars/car_drawing.h"     // primary_model_on
#include "render/environment.h"   // surface/track/buildings/signs_textured
#include "render/scene_passes.h"  // fog_on, reflections_on, shadows_on
#include "sim/debug_mode.h"       // debug_mode

// To flip a flag is to set it to 1 if it was 0, else to 0.
inline void flip(int& flag) {
    flag = flag == 0 ? 1 : 0;
}
