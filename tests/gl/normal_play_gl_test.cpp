// The race as users see it, with debug mode off: the program's own frame and
// tick, in turn, through its race driver, with nothing set by hand between
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "app/display.h"
#include "app/race_driver.h"
#include "app/shell_state.h"
#include "cars/car_drawing.h"
#include "gfx/gl_api.h"
#include "render/scene_passes.h"
#include "sim/car_state.h"
#include "sim/debug_mode.h"
#include "sim/random.h"
#include "tests/gl/gl_window.h"
#include "tests/support/race_reset.h"

namespace {

constexpr int TICK_LIMIT = 80;

class NormalPlayGl : public testing::Test {
protected:
    void SetUp() override {
        reset_race_state();
        main_window = gl_test_window;
        driver_window = -1;
        reshape(GL_TEST_WINDOW_SIZE, GL_TEST_WINDOW_SIZE);
    }
    void TearDown() override { reset_race_state(); }
};

// Frames and ticks as the race driver takes them, in the one window; stops
// at a crash. Returns the number of ticks run.
int race_until_crash() {
    class UntilCrash : public RaceRun {
        bool frame_wanted(RaceWindow, long long tick) override {
            return crashed == 0 && tick < TICK_LIMIT;
        }
    };
    ScheduledSteps steps(FramePattern{1, {RaceWindow::main}});
    UntilCrash run;
    run_race_steps(steps, run);
    return static_cast<int>(steps.ticks());
}

// car2 stands ahead of car1 in its lane, on the inner half and away from the
// start line: car1 comes up from behind, steps outwards into it and hits
// it. Only the frames keep car2's footprint, which the collision test uses.
TEST_F(NormalPlayGl, Car2StandingInCar1sLaneIsHit) {
    struct Case {
        float x2, z2, turn_degrees;
    };
    const Case cases[] = {{4.4f, -5, 0}, {4.3f, -4, 90}, {-4.4f, 1, 180}};
    for (unsigned seed : {1u, 2u, 3u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", car2 at (" << c.x2 << ", "
                                            << c.z2 << ") turned " << c.turn_degrees);
            reset_race_state();
            seed_random(seed);
            // car1 alone at the inner limit, 6 behind car2: on the start
            // straight it drives towards -z, on the back straight towards +z.
            const bool start_straight = c.x2 > 0;
            car1.pos_x = start_straight ? 3.4f : -3.4f;
            car1.pos_z = start_straight ? c.z2 + 6 : c.z2 - 6;
            rad_dist1 = 3.4f;
            left_limit = 1;
            car2.pos_x = c.x2;
            car2.pos_z = c.z2;
            car2.turn_angle = c.turn_degrees;
            car2.heading = static_cast<float>(c.turn_degrees * DEG_TO_RAD);

            const int ticks = race_until_crash();
            ASSERT_EQ(crashed, 1) << "no crash in " << ticks << " ticks";
            EXPECT_EQ(car2.pos_x, c.x2);
            EXPECT_EQ(car2.pos_z, c.z2);
            EXPECT_LT(std::hypot(car1.pos_x - car2.pos_x, car1.pos_z - car2.pos_z), 1.8);
        }
    }
}

// car1's swerve yaw steps once per drawing of car1: once per frame with only
// the normal pass, and once more for each of the mirror and the shadow pass.
TEST_F(NormalPlayGl, SwerveStepsOncePerPassThatDrawsCar1) {
    struct Case {
        int reflections, shadows;
        float angle_after_frame;
    };
    const Case cases[] = {{0, 0, -2}, {1, 0, -4}, {0, 1, -4}, {1, 1, -6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "reflections " << c.reflections << " shadows " << c.shadows);
        reset_race_state();
        rotation = STEER_RIGHT;
        reflections_on = c.reflections;
        shadows_on = c.shadows;
        display();
        EXPECT_FLOAT_EQ(car1.turn_angle, c.angle_after_frame);
    }

    reset_race_state();
    rotation = STEER_LEFT;
    for (float want : {2.0f, 4.0f, 6.0f}) {
        draw_car1(PAINT_BLUE);
        EXPECT_FLOAT_EQ(car1.turn_angle, want);
    }
}

}  // namespace
