// The values the still and the clip options share: tick counts, numbers,
// camera keys and menu features. Below both option modules, so that neither
// needs the other.
#pragma once

#include <string>
#include <vector>

#include "base/option_reader.h"

// Every tick draws a frame of each window, so this bounds the run to minutes.
constexpr long MAX_TICKS = 100000;
// A, Z and mouse steering do nothing more after a few dozen events; the bound
// only keeps a mistyped number from spinning.
constexpr int MAX_PRESSES = 1000;

// A key as the main window's callbacks receive it: an ordinary key for
// handle_key, or a GLUT special key code for handle_special_key.
struct KeyStroke {
    bool special;
    int code;
};

// The key named `name` (case-insensitive): 0 to 9, F1 to F12, Insert, Home,
// Up, Down, Left, Right. False for any other name.
bool camera_key_from_name(const std::string& name, KeyStroke& key);

// The menu values of a feature option's name without its dashes ("fog",
// "textures" for all four texture groups). False for any other name.
bool menu_feature_choices(const std::string& name, std::vector<int>& choices);
