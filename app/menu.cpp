/*
 * Turns a menu value into a change of the display flags that the drawing code reads. A toggle
 * choice goes through a helper that can print a debug line before flipping its flag, and one
 * choice clears a whole set of flags at once. The function ends by asking for a redraw, so a
 * change shows in the next frame.
 */
#include "app/menu.h"

#include <cstdio>

#include "app/glut_seam.h"
#include "app/toggles.h"
#include "sim/car_state.h"

namespace {

// The debug line goes out before the toggle changes.
void flip_toggle(const char* debug_line, int& flag) {
    if (debug_mode == 1) {
        std::printf("%s", debug_line);
    }
    flip(flag);
}

// Writes 0 instead of flipping, so choosing it twice still leaves these flags off. debug_mode is
// among them, which silences the toggles' debug lines from then on.
void turn_all_features_off() {
    environment.surface_textured = 0;
    environment.track_textured = 0;
    environment.buildings_textured = 0;
    environment.signs_textured = 0;
    fog_on = 0;
    reflections_on = 0;
    shadows_on = 0;
    debug_mode = 0;
    show_info = 0;
}

}  // namespace

void handle_menu(int value) {
    switch (value) {
        case SURFACE_CHOICE:
            flip_toggle("SURFACE_CHOICE\n\n", environment.surface_textured);
            break;
        case TRACK_CHOICE:
            flip_toggle("TRACK_CHOICE\n\n", environment.track_textured);
            break;
        case BUILDING_CHOICE:
            flip_toggle("BUILDING_CHOICE\n\n", environment.buildings_textured);
            break;
        case PROGRAM_CHOICE:
            // draw_info_screen draws its picture only while show_info is 1.
            flip_toggle("PROGRAM_CHOICE\n\n", show_info);
            break;
        case EXIT_CHOICE:
            end_program(0);
        case DEBUG_CHOICE:
            // Written whatever the mode, so the switch itself is always seen.
            std::printf("DEBUG_CHOICE\n\n");
            flip(debug_mode);
            break;
        case SIGN_CHOICE:
            flip_toggle("SIGN_CHOICE\n\n", environment.signs_textured);
            break;
        case FOG_CHOICE:
            flip_toggle("FOG_CHOICE\n\n", fog_on);
            break;
        case REFLECT_CHOICE:
            flip_toggle("REFLECT_CHOICE\n\n", reflections_on);
            break;
        case SHADOW_CHOICE:
            flip_toggle("SHADOW_CHOICE\n\n", shadows_on);
            break;
        case CAR_CHOICE:
            // The ride height goes with the model.
            flip_toggle("CAR_CHOICE\n\n", primary_model_on);
            // Read after the flip, so the height matches the model just chosen; with the flag at
            // anything but 1 it is 0.05.
            pos_y = primary_model_on == 1 ? PRIMARY_MODEL_RIDE_HEIGHT : ALTERNATE_MODEL_RIDE_HEIGHT;
            break;
        case ALL_OFF_CHOICE:
            // The car model and its ride height stay as they are.
            turn_all_features_off();
            break;
        // Separator lines send 0 and land here: no flag changes, but the redraw below is still
        // requested.
        default:
            break;
    }
    post_redisplay();
}
