// The pop-up menu of the main window.
#pragma once

#include "sim/car_state.h"

// Menu values. 0 belongs to the separator lines.
constexpr int SURFACE_CHOICE = 1;
constexpr int TRACK_CHOICE = 2;
constexpr int BUILDING_CHOICE = 3;
constexpr int PROGRAM_CHOICE = 4;
constexpr int EXIT_CHOICE = 5;
constexpr int DEBUG_CHOICE = 6;
constexpr int SIGN_CHOICE = 7;
constexpr int FOG_CHOICE = 8;
constexpr int REFLECT_CHOICE = 9;
constexpr int SHADOW_CHOICE = 10;
constexpr int CAR_CHOICE = 11;
constexpr int ALL_OFF_CHOICE = 12;
constexpr int SEPARATOR_VALUE = 0;

// Ride height of both cars with each model.
constexpr float PRIMARY_MODEL_RIDE_HEIGHT = PRIMARY_RIDE_HEIGHT;
constexpr float ALTERNATE_MODEL_RIDE_HEIGHT = 0.05f;

struct MenuEntry {
    const char* label;
    int value;
};

// The entries top to bottom.
constexpr MenuEntry MENU_ENTRIES[] = {
    {"Toggle Surface", SURFACE_CHOICE},
    {"Toggle Track", TRACK_CHOICE},
    {"Toggle Buildings", BUILDING_CHOICE},
    {"Toggle Signs", SIGN_CHOICE},
    {"Toggle Fog", FOG_CHOICE},
    {"Toggle Reflections", REFLECT_CHOICE},
    {"Toggle Shadows", SHADOW_CHOICE},
    {"Toggle Cars", CAR_CHOICE},
    {"-----------------------", SEPARATOR_VALUE},
    {"Toggle Debug Mode", DEBUG_CHOICE},
    {"Program Info...", PROGRAM_CHOICE},
    {"Turn off All Features!", ALL_OFF_CHOICE},
    {"-----------------------", SEPARATOR_VALUE},
    {"Exit Program", EXIT_CHOICE},
};

// GLUT menu callback: flips the chosen toggle, then asks for a redraw.
void handle_menu(int value);
