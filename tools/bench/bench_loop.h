// What both of the benchmark's modes drive the program with: passes of its
// main loop, and a feature set chosen through the menu as a user would.
#pragma once

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/menu.h"
#include "app/replay/race_session.h"
#include "app/toggles.h"
#include "base/option_reader.h"
#include "gfx/glut_api.h"

// The largest count of rounds, frames or start-ups: far beyond any useful
// run, and well within an int and a reserved vector of times.
constexpr long MAX_BENCH_COUNT = 100000;

// A number option's value from min to max (MAX_BENCH_COUNT unless given);
// anything else ends the benchmark with a usage error.
inline long number_option(const std::string& name, const std::string& text, long min,
                          long max = MAX_BENCH_COUNT) {
    long value = 0;
    if (!parse_number(text, min, max, value)) {
        std::exit(report_usage_error(stderr, "bench",
                                     name + " needs a whole number from " + std::to_string(min) +
                                         " to " + std::to_string(max) + ", not '" + text + "'"));
    }
    return value;
}

// The seed option's value, 0 to UINT_MAX.
inline unsigned int seed_option(const std::string& text) {
    return static_cast<unsigned int>(number_option("--seed", text, 0, UINT_MAX));
}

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
