/*
 * Calls handle_menu with menu values and checks what follows: the global flags, the text on stdout
 * and the number of redraws asked for. TOGGLE_CASES ties a menu value to its debug line and its
 * flag, and several tests loop over that table. The flags are globals shared with the program
 * code, so a loop whose cases must not affect each other calls reset_all_globals at the start of
 * each round.
 */
#include <iterator>
#include <string>
#include <vector>

#include "app/menu.h"
#include "app/toggles.h"
#include "app_fixture.h"
#include "fake_glut_seam.h"
#include "sim/car_state.h"

namespace {

using MenuTest = AppTest;

// Holds the flag's address, not its value, so a case still reads the live global after a reset.
struct ToggleCase {
    int value;
    const char* debug_line;
    int* flag;
};

// DEBUG_CHOICE is left out on purpose: it prints its line even when debug mode was off, which the
// silent half of the debug-line test would reject.
const ToggleCase TOGGLE_CASES[] = {
    {SURFACE_CHOICE, "SURFACE_CHOICE\n\n", &environment.surface_textured},
    {TRACK_CHOICE, "TRACK_CHOICE\n\n", &environment.track_textured},
    {BUILDING_CHOICE, "BUILDING_CHOICE\n\n", &environment.buildings_textured},
    {PROGRAM_CHOICE, "PROGRAM_CHOICE\n\n", &show_info},
    {SIGN_CHOICE, "SIGN_CHOICE\n\n", &environment.signs_textured},
    {FOG_CHOICE, "FOG_CHOICE\n\n", &fog_on},
    {REFLECT_CHOICE, "REFLECT_CHOICE\n\n", &reflections_on},
    {SHADOW_CHOICE, "SHADOW_CHOICE\n\n", &shadows_on},
    {CAR_CHOICE, "CAR_CHOICE\n\n", &primary_model_on},
};

// The order matters to callers that compare with a literal list: primary_model_on is the eighth
// value.
std::vector<int> all_toggles() {
    return {environment.surface_textured,
            environment.track_textured,
            environment.buildings_textured,
            environment.signs_textured,
            fog_on,
            reflections_on,
            shadows_on,
            primary_model_on,
            debug_mode,
            show_info};
}

// The entries the start-up adds to the pop-up menu, top to bottom.
TEST_F(MenuTest, FourteenEntriesInTheirOrder) {
    struct Entry {
        std::string label;
        int value;
    };
    const std::string separator(23, '-');
    const std::vector<Entry> expected = {
        {"Toggle Surface", 1},    {"Toggle Track", 2},    {"Toggle Buildings", 3},
        {"Toggle Signs", 7},      {"Toggle Fog", 8},      {"Toggle Reflections", 9},
        {"Toggle Shadows", 10},   {"Toggle Cars", 11},    {separator, 0},
        {"Toggle Debug Mode", 6}, {"Program Info...", 4}, {"Turn off All Features!", 12},
        {separator, 0},           {"Exit Program", 5},
    };
    // Stops the test on a length mismatch, since the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(std::size(MENU_ENTRIES), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(MENU_ENTRIES[i].label, expected[i].label);
        EXPECT_EQ(MENU_ENTRIES[i].value, expected[i].value);
    }
}

TEST_F(MenuTest, EachChoiceFlipsItsToggleAndRedraws) {
    for (const ToggleCase& c : TOGGLE_CASES) {
        SCOPED_TRACE(c.debug_line);
        reset_all_globals();
        const int start = *c.flag;
        handle_menu(c.value);
        // Flags are 0 or 1, so 1 - start is the opposite state; the second call must restore the
        // first.
        EXPECT_EQ(*c.flag, 1 - start);
        handle_menu(c.value);
        EXPECT_EQ(*c.flag, start);
        EXPECT_EQ(fake_seam::redisplay_count, 2);
    }
}

TEST_F(MenuTest, DebugLinePrintedOnlyInDebugMode) {
    for (const ToggleCase& c : TOGGLE_CASES) {
        SCOPED_TRACE(c.debug_line);
        reset_all_globals();
        // This silent call flips the flag too, and the next call flips it back.
        EXPECT_EQ(stdout_of([&] { handle_menu(c.value); }), "");
        debug_mode = 1;
        EXPECT_EQ(stdout_of([&] { handle_menu(c.value); }), c.debug_line);
    }
}

TEST_F(MenuTest, DebugChoicePrintsEveryTime) {
    // Prints when switching the mode on and again when switching it off, so the line does not
    // depend on the mode before or after.
    EXPECT_EQ(stdout_of([] { handle_menu(DEBUG_CHOICE); }), "DEBUG_CHOICE\n\n");
    EXPECT_EQ(debug_mode, 1);
    EXPECT_EQ(stdout_of([] { handle_menu(DEBUG_CHOICE); }), "DEBUG_CHOICE\n\n");
    EXPECT_EQ(debug_mode, 0);
}

TEST_F(MenuTest, CarChoiceSetsTheRideHeightOfTheModel) {
    handle_menu(CAR_CHOICE);
    EXPECT_EQ(primary_model_on, 0);
    EXPECT_EQ(pos_y, 0.05f);
    handle_menu(CAR_CHOICE);
    EXPECT_EQ(primary_model_on, 1);
    EXPECT_EQ(pos_y, 0.1f);
}

TEST_F(MenuTest, AllOffSilentlyClearsEverythingButTheCarModel) {
    for (const ToggleCase& c : TOGGLE_CASES) {
        *c.flag = 1;
    }
    // The loop above also set the car model, so it is switched off again here, with the ride
    // height that goes with it.
    primary_model_on = 0;
    pos_y = 0.05f;
    debug_mode = 1;

    EXPECT_EQ(stdout_of([] { handle_menu(ALL_OFF_CHOICE); }), "");

    const std::vector<int> expected = {0, 0, 0, 0, 0, 0, 0, /*primary_model_on*/ 0, 0, 0};
    EXPECT_EQ(all_toggles(), expected);
    EXPECT_EQ(pos_y, 0.05f);
    EXPECT_EQ(fake_seam::redisplay_count, 1);
}

TEST_F(MenuTest, SeparatorAndUnknownValuesOnlyRedraw) {
    debug_mode = 1;
    fog_on = 1;
    const std::vector<int> before = all_toggles();
    int redraws = 0;
    // 13 is one past the highest entry value, 12.
    for (int value : {SEPARATOR_VALUE, 13, -1, 1000}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(stdout_of([&] { handle_menu(value); }), "");
        EXPECT_EQ(all_toggles(), before);
        EXPECT_EQ(pos_y, 0.1f);
        // Nothing resets the counter between rounds, so it must read 1, 2, 3, 4.
        EXPECT_EQ(fake_seam::redisplay_count, ++redraws);
    }
}

TEST_F(MenuTest, ExitEndsWithStatusZero) {
    try {
        handle_menu(EXIT_CHOICE);
        // Reached if no ProgramEnded was thrown; the exception stands in for the end of the
        // process.
        FAIL() << "handle_menu(EXIT_CHOICE) returned";
    } catch (const ProgramEnded& ended) {
        EXPECT_EQ(ended.status, 0);
    }
    EXPECT_EQ(fake_seam::redisplay_count, 0);
}

}  // namespace
