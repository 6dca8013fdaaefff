// The state the program starts in: its globals' initialisers followed by
// init_start_state, exactly as main runs them (the fixture does nothing else).
#include <array>

#include "app/cameras.h"
#include "app/input.h"
#include "app/toggles.h"
#include "app_fixture.h"
#include "cars/car_models.h"
#include "sim/car_state.h"

namespace {

using StartTest = AppTest;

using Vec3 = std::array<double, 3>;

TEST_F(StartTest, CarsStandSideBySideOnTheStartStraight) {
    struct Case {
        const char* name;
        const CarState& car;
        float x;
    };
    // Each case holds a reference to the global car, so the checks read its live state. The two
    // differ only in x: car2 stands one unit further along +x.
    const Case cases[] = {{"car1", car1, 4}, {"car2", car2, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.car.pos_x, c.x);
        EXPECT_EQ(c.car.pos_z, 0);
        EXPECT_EQ(c.car.turn_angle, 0);
        EXPECT_EQ(c.car.heading, 0);
        EXPECT_EQ(c.car.speed, 0);
        EXPECT_EQ(c.car.camera_target, 0);
        EXPECT_EQ(c.car.camera_mount, 0);
        // The corners are expected at zero, not around x = 4 or 5: placing the cars at the start
        // does not work out their footprints.
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(c.car.corner_x[k], 0);
            EXPECT_EQ(c.car.corner_z[k], 0);
        }
    }
    EXPECT_EQ(theta1, 0);
    // Equal to car1's starting x, so the radius and the position agree before the first tick.
    EXPECT_EQ(rad_dist1, 4);
    EXPECT_EQ(rotation, 0);
    EXPECT_EQ(left_limit, 0);
    EXPECT_EQ(right_limit, 0);
    // The comparison is exact, so the literal needs its f suffix: 0.1f and the double 0.1 are
    // different values.
    EXPECT_EQ(pos_y, 0.1f);
    EXPECT_EQ(crashed, 0);
}

TEST_F(StartTest, EveryFeatureIsOffButThePrimaryModel) {
    const std::array<int, 10> toggles = {environment.surface_textured,
                                         environment.track_textured,
                                         environment.buildings_textured,
                                         environment.signs_textured,
                                         fog_on,
                                         reflections_on,
                                         shadows_on,
                                         debug_mode,
                                         show_info,
                                         primary_model_on};
    // Compared by position, so both lists must keep the same order; the single 1 stands for
    // primary_model_on. The outer parentheses stop the macro from splitting its arguments at the
    // commas inside the braces.
    EXPECT_EQ(toggles, (std::array<int, 10>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(environment.spin_angle, 0);
    EXPECT_EQ(primary_model.wheel_spin, 0);
    EXPECT_EQ(alternate_model.wheel_spin, 0);
}

// Straight down from 20 units above the origin, +x at the top of the window:
// the same view that reset_camera gives.
TEST_F(StartTest, MainCameraLooksStraightDownWithPlusXUp) {
    const CameraView start = main_camera();
    EXPECT_EQ((Vec3{start.eye[0], start.eye[1], start.eye[2]}), (Vec3{0, 20, 0}));
    EXPECT_EQ((Vec3{start.center[0], start.center[1], start.center[2]}), (Vec3{0, 0, 0}));
    EXPECT_EQ((Vec3{start.up[0], start.up[1], start.up[2]}), (Vec3{1, 0, 0}));

    // Moves the camera off its start values first (height 20 to 3, up from +x to +y); otherwise a
    // reset that did nothing would pass.
    eye_y = 3, up_x = 0, up_y = 1;
    reset_camera();
    const CameraView reset = main_camera();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reset.eye[i], start.eye[i]);
        EXPECT_EQ(reset.center[i], start.center[i]);
        EXPECT_EQ(reset.up[i], start.up[i]);
    }
}

TEST_F(StartTest, DriverViewLooksAheadAndInputStartsFromRest) {
    EXPECT_EQ((std::array<int, 3>{look_back, look_right, look_left}),
              (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(driver_center_x, 0);
    EXPECT_EQ(driver_center_z, 0);
    EXPECT_EQ(last_mouse_x, 0);
    EXPECT_EQ((std::array<int, 3>{speed_hundreds, speed_tens, speed_units}),
              (std::array<int, 3>{0, 0, 0}));

    // Must run before driver_camera: the centre's x and z are still 0 here, while the view below
    // expects 5 and -1.5.
    aim_driver_view();
    const CameraView view = driver_camera();
    EXPECT_EQ((Vec3{view.eye[0], view.eye[1], view.eye[2]}), (Vec3{5, 0.8, 0}));
    // The eye is at car2's starting x and the centre 1.5 further towards -z, which is where
    // heading 0 faces.
    EXPECT_EQ((Vec3{view.center[0], view.center[1], view.center[2]}), (Vec3{5, 0.1f, -1.5f}));
}

}  // namespace
