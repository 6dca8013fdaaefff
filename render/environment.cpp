#include "render/environment.h"

Environment environment;

void Environment::advance_spin() {
    spin_angle += 2;
    if (spin_angle > 360) {
        spin_angle -= 360;
    }
}

// Textures are kept per window context here.
void Environment::load_texture(const char* file_name) {
    (void)file_name;
}

void Environment::make_checker_image() {}
