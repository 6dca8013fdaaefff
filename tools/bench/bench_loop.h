// What both of the benchmark's modes drive the program with: passes of its
// main loop, and a feature set chosen through the menu as a user would.
#pragma once

#include <vector>

#include "app/menu.h"
#include "app/replay/race_session.h"
#include "app/toggles.h"
#include "gfx/glut_api.h"

// One pass of the program's main loop per count (race_step).
inline void run_main_loops(int count) {
    for (int i = 0; i < count; ++i) {
        race_step();
    }
}

// Every feature off and the primary car model, then the given menu choices.
inline void choose_menu_features(const std::vector<int>& choices) {
    handle_menu(ALL_OFF_CHOICE);
    if (primary_model_on == 0) {
        handle_menu(CAR_CHOICE);
    }
    for (int choice : choices) {
        handle_menu(choice);
    }
}
