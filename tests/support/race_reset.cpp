#include "tests/support/race_reset.h"

#include "sim/random.h"
#include "tests/support/race_globals.h"

namespace {

// As for the simulation's part: before any test, the start values.
const ShellGlobals SHELL_GLOBALS_BEFORE_MAIN = ShellGlobals::take();

}  // namespace

void restore_race_globals() {
    SIM_GLOBALS_BEFORE_MAIN.put_back();
    SHELL_GLOBALS_BEFORE_MAIN.put_back();
}

void reset_race_state() {
    restore_race_globals();
    place_cars_on_start_grid();
}

void reset_race_state(unsigned int seed) {
    reset_race_state();
    seed_random(seed);
}
