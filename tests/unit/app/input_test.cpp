
/*
 * Calls the key and mouse handlers directly and checks the globals they change: car2's speed and
 * steering, the main camera, the driver's look flags and the state that a race reset puts back.
 * The fixture gives each test the start state, and tests that go through several cases reset again
 * for each one. The fake seam's redisplay count shows whether a handler asked for a redraw, and
 * its end_program throws so that quitting can be tested.
 */
#include <array>

#include "app/input.h"
#include "app/toggles.h"
#include "app_fixture.h"
#include "cars/car_models.h"
#include "fake_glut_seam.h"
#include "gfx/glut_api.h"
#include "sim/car_state.h"
#include "sim/crash_debris.h"

namespace {

using InputTest = AppTest;

void press(unsigned char key, int times = 1) {
    for (int i = 0; i < times; ++i) {
        handle_key(key, 0, 0);
    }
}

std::array<float, 3> eye() {
    return {eye_x, eye_y, eye_z};
}
std::array<float, 3> center() {
    return {center_x, center_y, center_z};
}
std::array<float, 3> up() {
    return {up_x, up_y, up_z};
}
// camera_target and camera_mount of car1, then of car2.
std::array<int, 4> follow_flags() {
    return {car1.camera_target, car1.camera_mount, car2.camera_target, car2.camera_mount};
}
std::array<int, 3> look_flags() {
    return {look_back, look_right, look_left};
}

// A state that no digit key leaves behind, so a handler that clears flags can be told from one
// that does not touch them.
void set_all_follow_flags() {
    car1.camera_target = car1.camera_mount = car2.camera_target = car2.camera_mount = 1;
}

// ---------------------------------------------------------------------------
// Speed
// ---------------------------------------------------------------------------

TEST_F(InputTest, ThirteenAPressesReachTheTopSpeed) {
    // Each press adds 0.03, so 12 presses give about 0.36 and the 13th about 0.39, after which the
    // speed holds. The comparisons are exact and so pin the rounding of repeated float additions.
    // All 14 presses ask for a redraw, the one without effect included.
    for (unsigned char key : {'A', 'a'}) {
        SCOPED_TRACE(key);
        reset_all_globals();
        press(key, 12);
        EXPECT_EQ(car2.speed, 0.35999998f);
        press(key);
        EXPECT_EQ(car2.speed, 0.38999998f);
        press(key);
        EXPECT_EQ(car2.speed, 0.38999998f);
        EXPECT_EQ(fake_seam::redisplay_count, 14);
    }
}

TEST_F(InputTest, ThirteenZPressesFromTheTopEndJustBelowZero) {
    // Float rounding leaves about -0.000000026 after 13 steps down, not 0. A further press finds
    // the speed below zero and takes nothing more off, so the car cannot gather speed in reverse.
    for (unsigned char key : {'Z', 'z'}) {
        SCOPED_TRACE(key);
        reset_all_globals();
        press('A', 13);
        press(key, 13);
        EXPECT_LT(car2.speed, 0);
        EXPECT_NEAR(car2.speed, -0.000000026, 0.000000001);
        const float lowest = car2.speed;
        press(key);
        EXPECT_EQ(car2.speed, lowest);
    }
}

// ---------------------------------------------------------------------------
// Mouse steering
// ---------------------------------------------------------------------------

TEST_F(InputTest, SteeringStepsAndWrapsPastAFullTurn) {
    struct Case {
        float angle_before;
        int last_x, x;
        float angle_after;
    };
    // One event turns the car by 6 degrees whatever the distance moved: from x 50 to x 10 is still
    // a single step. Moving right lowers the angle, moving left raises it. A step that would pass
    // 360 either way gives 0, while exactly 360 is kept.
    const Case cases[] = {
        {0, 0, 1, -6},       // the first event after start: any x above 0 is to the right
        {0, 50, 10, 6},      // to the left
        {12, 30, 30, 12},    // no sideways move
        {-354, 0, 5, -360},  // -360 itself stays
        {-360, 0, 5, 0},     // the next right step wraps to 0, not -366
        {354, 5, 0, 360},   {360, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle_before);
        reset_all_globals();
        // The car must be moving forward, or the handler would ignore the mouse.
        car2.speed = 0.03f;
        car2.turn_angle = c.angle_before;
        last_mouse_x = c.last_x;
        handle_mouse_motion(c.x, 99);
        EXPECT_EQ(car2.turn_angle, c.angle_after);
        EXPECT_FLOAT_EQ(car2.heading, static_cast<float>(c.angle_after * DEG_TO_RAD));
        // The new x becomes the base for the next event, which compares against it to find the
        // direction.
        EXPECT_EQ(last_mouse_x, c.x);
    }
    EXPECT_EQ(fake_seam::redisplay_count, 0);
}

TEST_F(InputTest, StandingOrReversingCarDoesNotSteer) {
    // Exactly standing, and the tiny negative speed left by slowing down from the top speed.
    for (float speed : {0.0f, -0.000000026f}) {
        SCOPED_TRACE(speed);
        reset_all_globals();
        car2.speed = speed;
        last_mouse_x = 20;
        handle_mouse_motion(300, 0);
        EXPECT_EQ(car2.turn_angle, 0);
        EXPECT_EQ(car2.heading, 0);
        // An ignored event does not move the base either, so the first event after the car sets
        // off is compared with the old position.
        EXPECT_EQ(last_mouse_x, 20);
    }
}

TEST_F(InputTest, MouseDebugLinesWhateverTheSpeed) {
    struct Case {
        float speed;
        const char* expected;
    };
    // The line shows the angle after the event: the moving car has stepped from 0 to -6, the
    // standing one is still at 0.
    const Case cases[] = {
        {0.03f, "x value = 120\ncar2.turn_angle = -6.00\n\n"},
        {0.0f, "x value = 120\ncar2.turn_angle = 0.00\n\n"},
    };
    for (const Case& c : cases) {
        reset_all_globals();
        car2.speed = c.speed;
        // With debug mode off the same event prints nothing.
        EXPECT_EQ(stdout_of([] { handle_mouse_motion(120, 0); }), "");
        // The silent event above has already turned the moving car and set last_mouse_x to 120.
        // Without putting both back, the second event would see no sideways move, and the -6.00
        // would be left over from the first.
        car2.turn_angle = 0;
        last_mouse_x = 0;
        debug_mode = 1;
        EXPECT_EQ(stdout_of([] { handle_mouse_motion(120, 0); }), c.expected);
    }
}

// ---------------------------------------------------------------------------
// Cameras
// ---------------------------------------------------------------------------

TEST_F(InputTest, DigitKeysAimTheMainCameraAtACar) {
    struct Case {
        unsigned char key;
        std::array<float, 3> eye;  // from a start eye of (3, 7, -2)
        std::array<int, 4> follow;
    };
    // Keys 1 to 5 pick car1, and 6 to 0 repeat the same eye positions for car2. Keys 5 and 0 also
    // set the mount flag and change only the eye's height, to 2, keeping x 3 and z -2: follow_cars
    // supplies those two from the car.
    const Case cases[] = {
        {'1', {0, 2, 0}, {1, 0, 0, 0}},   {'2', {0, 1, -11}, {1, 0, 0, 0}},
        {'3', {0, 1, 11}, {1, 0, 0, 0}},  {'4', {9, 5, 0}, {1, 0, 0, 0}},
        {'5', {3, 2, -2}, {1, 1, 0, 0}},  {'6', {0, 2, 0}, {0, 0, 1, 0}},
        {'7', {0, 1, -11}, {0, 0, 1, 0}}, {'8', {0, 1, 11}, {0, 0, 1, 0}},
        {'9', {9, 5, 0}, {0, 0, 1, 0}},   {'0', {3, 2, -2}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        reset_all_globals();
        eye_x = 3, eye_y = 7, eye_z = -2;
        center_x = 1, center_y = 2, center_z = 3;
        // Every flag starts on, so each row also shows that the key switches off the flags it does
        // not want, those of the other car among them.
        set_all_follow_flags();
        press(c.key);
        EXPECT_EQ(eye(), c.eye);
        EXPECT_EQ(up(), (std::array<float, 3>{0, 1, 0}));
        EXPECT_EQ(follow_flags(), c.follow);
        EXPECT_EQ(center(), (std::array<float, 3>{1, 2, 3}));  // the display follows
        EXPECT_EQ(fake_seam::redisplay_count, 1);
    }
}

TEST_F(InputTest, SpecialKeysPlaceFixedCameras) {
    struct Case {
        int key;
        std::array<float, 3> eye, center, up;
    };
    constexpr std::array<float, 3> Y_UP = {0, 1, 0};
    const Case cases[] = {
        {GLUT_KEY_F1, {0, 20, 0}, {0, 0, 0}, {1, 0, 0}},
        {GLUT_KEY_F2, {-7.5f, 1, 0}, {8, 1, 0}, Y_UP},
        {GLUT_KEY_F3, {7.5f, 1, 0}, {-8, 1, 0}, Y_UP},
        {GLUT_KEY_F4, {2.5f, 1, -4}, {4.5f, 0, 0}, Y_UP},
        {GLUT_KEY_F5, {-2.5f, 1, 4}, {-4.5f, 1, 0}, Y_UP},
        {GLUT_KEY_F6, {-2.5f, 1, -4}, {-4.5f, 0, 0}, Y_UP},
        {GLUT_KEY_F7, {0, 1, -4}, {7, 2, -8}, Y_UP},
        {GLUT_KEY_F8, {0, 1, 4}, {7, 2, 8}, Y_UP},
        {GLUT_KEY_F9, {0, 6, -4}, {8, 1, 0}, Y_UP},
        {GLUT_KEY_F10, {0, 6, 4}, {8, 1, 0}, Y_UP},
        {GLUT_KEY_F11, {0, 5, 0}, {-6, 1, -10}, Y_UP},
        {GLUT_KEY_F12, {0, 5, 0}, {-6, 1, 10}, Y_UP},
        {GLUT_KEY_INSERT, {-11, 8, -12}, {3, 1, 0}, Y_UP},
        {GLUT_KEY_HOME, {-11, 8, 12}, {3, 1, 0}, Y_UP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        reset_all_globals();
        eye_x = 3, eye_y = 7, eye_z = -2;
        center_x = 1, center_y = 2, center_z = 3;
        // No row expects this up direction, so a key that forgot to set it would fail.
        up_x = 0, up_y = 0, up_z = 1;
        set_all_follow_flags();
        handle_special_key(c.key, 0, 0);
        EXPECT_EQ(eye(), c.eye);
        EXPECT_EQ(center(), c.center);
        EXPECT_EQ(up(), c.up);
        // A follow flag left on could let follow_cars pull the fixed camera away again on the next
        // frame.
        EXPECT_EQ(follow_flags(), (std::array<int, 4>{0, 0, 0, 0}));
        EXPECT_EQ(fake_seam::redisplay_count, 1);
    }
}

TEST_F(InputTest, ArrowKeysChooseTheDriverViewDirection) {
    struct Case {
        int key;
        std::array<int, 3> look;  // back, right, left
    };
    const Case cases[] = {
        {GLUT_KEY_UP, {0, 0, 0}},
        {GLUT_KEY_DOWN, {1, 0, 0}},
        {GLUT_KEY_RIGHT, {0, 1, 0}},
        {GLUT_KEY_LEFT, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        reset_all_globals();
        // All three start on, so each row shows that a key clears the other two directions.
        // aim_driver_view relies on at most one being set: with more, it leaves the aim point
        // where it was.
        look_back = look_right = look_left = 1;
        handle_special_key(c.key, 0, 0);
        EXPECT_EQ(look_flags(), c.look);
        // The arrows belong to the driver's view; the main camera keeps its start position.
        EXPECT_EQ(eye(), (std::array<float, 3>{0, 20, 0}));
        EXPECT_EQ(fake_seam::redisplay_count, 1);
    }
}

// Flags and speed are set to values other than the start ones first, so that an unwanted reset
// would show as well as an unwanted change.
TEST_F(InputTest, OtherKeysOnlyRedraw) {
    set_all_follow_flags();
    look_right = 1;
    car2.speed = 0.12f;
    for (int key : {GLUT_KEY_PAGE_UP, GLUT_KEY_PAGE_DOWN, GLUT_KEY_END}) {
        handle_special_key(key, 0, 0);
    }
    for (unsigned char key : {'q', ' ', 'S', '\r'}) {
        press(key);
    }
    EXPECT_EQ(eye(), (std::array<float, 3>{0, 20, 0}));
    EXPECT_EQ(follow_flags(), (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_EQ(look_flags(), (std::array<int, 3>{0, 1, 0}));
    EXPECT_EQ(car2.speed, 0.12f);
    // Three special keys and four ordinary ones, one redraw each.
    EXPECT_EQ(fake_seam::redisplay_count, 7);
}

// ---------------------------------------------------------------------------
// Reset and quit
// ---------------------------------------------------------------------------

TEST_F(InputTest, RResetsTheRaceButNotTogglesDebrisSpinOrCorners) {
    for (unsigned char key : {'R', 'r'}) {
        SCOPED_TRACE(key);
        reset_all_globals();
        // The values follow the order of CarState's members. The two arrays are the corners, whose
        // x of 4 and z of 8 are looked for again at the end; the last two values are the follow
        // flags.
        car1 = {-3.4f, 9.5f, 20, 1.5f, 0, {1, 2, 3, 4}, {5, 6, 7, 8}, 1, 1};
        car2 = {-7, 12, -42, -0.7f, 0.27f, {9, 9, 9, 9}, {8, 8, 8, 8}, 1, 1};
        theta1 = 95;
        rad_dist1 = 5.6f;
        rotation = STEER_RIGHT;
        left_limit = right_limit = 1;
        crashed = 1;
        last_mouse_x = 321;
        driver_center_x = 7, driver_center_z = -9;
        look_back = 1;
        eye_x = 3, eye_y = 7, eye_z = -2;
        center_x = 1, center_y = 2, center_z = 3;
        up_x = 0, up_y = 1, up_z = 0;
        // Each switch is set to 1, so the sum of 3 checked below means that all three are still
        // on.
        fog_on = shadows_on = debug_mode = 1;
        primary_model_on = 0;
        pos_y = 0.05f;
        debris.sparks[3].position[1] = 2.5f;
        environment.spin_angle = 44;
        primary_model.wheel_spin = 32;

        press(key);

        // The x positions 4 and 5 are the start grid's, so the cars stand side by side again and
        // not on top of each other at 0.
        EXPECT_EQ(car1.pos_x, 4);
        EXPECT_EQ(car1.pos_z, 0);
        EXPECT_EQ(car1.turn_angle, 0);
        EXPECT_EQ(car1.heading, 0);
        EXPECT_EQ(theta1, 0);
        EXPECT_EQ(rad_dist1, 4);
        EXPECT_EQ(rotation, STEER_STRAIGHT);
        EXPECT_EQ(left_limit, 0);
        EXPECT_EQ(right_limit, 0);
        EXPECT_EQ(car2.pos_x, 5);
        EXPECT_EQ(car2.pos_z, 0);
        EXPECT_EQ(car2.turn_angle, 0);
        EXPECT_EQ(car2.heading, 0);
        EXPECT_EQ(car2.speed, 0);
        EXPECT_EQ(crashed, 0);
        EXPECT_EQ(last_mouse_x, 0);
        EXPECT_EQ(driver_center_x, 0);
        EXPECT_EQ(driver_center_z, 0);
        EXPECT_EQ(look_flags(), (std::array<int, 3>{0, 0, 0}));
        EXPECT_EQ(eye(), (std::array<float, 3>{0, 20, 0}));
        EXPECT_EQ(center(), (std::array<float, 3>{0, 0, 0}));
        EXPECT_EQ(up(), (std::array<float, 3>{1, 0, 0}));
        // The follow flags must go too, or the overhead camera restored above could be moved at
        // the next follow_cars.
        EXPECT_EQ(follow_flags(), (std::array<int, 4>{0, 0, 0, 0}));

        // Left alone.
        EXPECT_EQ(fog_on + shadows_on + debug_mode, 3);
        EXPECT_EQ(primary_model_on, 0);
        EXPECT_EQ(pos_y, 0.05f);
        EXPECT_EQ(debris.sparks[3].position[1], 2.5f);
        EXPECT_EQ(environment.spin_angle, 44);
        EXPECT_EQ(primary_model.wheel_spin, 32);
        EXPECT_EQ(car1.corner_x[3], 4);
        EXPECT_EQ(car2.corner_z[0], 8);
        EXPECT_EQ(fake_seam::redisplay_count, 1);
    }
}

TEST_F(InputTest, EscEndsWithStatusZero) {
    try {
        // 27 is the character code of Esc. The fake end_program throws from inside the handler, so
        // the next line runs only if the key did not end the program.
        press(27);
        FAIL() << "Esc returned";
    } catch (const ProgramEnded& ended) {
        EXPECT_EQ(ended.status, 0);
    }
    // The exception leaves handle_key before any redraw is asked for, unlike the other keys tested
    // here.
    EXPECT_EQ(fake_seam::redisplay_count, 0);
}

}  // namespace
