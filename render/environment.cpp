#include "render/environment.h"

Environment environment;

void Environment::advance_spin() {
    spin_angle += 2;
    if (spin_angle > 360) {
        spin_angle -= 360;
    }
}
