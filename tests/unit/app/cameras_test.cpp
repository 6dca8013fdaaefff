/*
 * Sets car positions, headings and key flags, runs aim_driver_view or follow_cars, and checks the
 * eye, center and up points that come out. Results are read through driver_camera and main_camera,
 * or straight from the driver_center globals. The fixture gives each test the start state; the two
 * table tests call reset_all_globals again per case, so that no row starts from what the row
 * before it left behind.
 */
#include <array>
#include <cmath>

#include "app/cameras.h"
#include "app/input.h"
#include "app/shell_state.h"
#include "app_fixture.h"
#include "sim/car_state.h"

namespace {

using CameraTest = AppTest;

using Vec3 = std::array<double, 3>;
Vec3 eye_of(const CameraView& v) {
    return {v.eye[0], v.eye[1], v.eye[2]};
}
Vec3 center_of(const CameraView& v) {
    return {v.center[0], v.center[1], v.center[2]};
}
Vec3 up_of(const CameraView& v) {
    return {v.up[0], v.up[1], v.up[2]};
}

TEST_F(CameraTest, DriverViewAtStartLooksAheadAlongMinusZ) {
    aim_driver_view();
    const CameraView view = driver_camera();
    EXPECT_EQ(eye_of(view), (Vec3{5, 0.8, 0}));  // the double 0.8, not 0.8f
    EXPECT_EQ(center_of(view), (Vec3{5, 0.1f, -1.5f}));
    EXPECT_EQ(up_of(view), (Vec3{0, 1, 0}));
}

// The view reaches 1.5 ahead or behind and 5 to either side of car2. At 90 degrees, ahead is -x,
// so the aim point is 5 - 1.5 = 3.5 in x.
TEST_F(CameraTest, DriverAimPointFollowsHeadingAndLookFlags) {
    struct Case {
        float turn_degrees;
        int back, right, left;
        float aim_x, aim_z;
    };
    // car2 at (5, 0). At 90 degrees it faces -x, so its right is -z.
    const Case cases[] = {
        {0, 0, 0, 0, 5, -1.5f},
        {0, 1, 0, 0, 5, 1.5f},
        {0, 0, 1, 0, 10, 0},
        {0, 0, 0, 1, 0, 0},
        {90, 0, 0, 0, 3.5f, 0},
        {90, 1, 0, 0, 6.5f, 0},
        {90, 0, 1, 0, 5, -5},
        {90, 0, 0, 1, 5, 5},
        // Combinations the keys never make leave the aim point where it was.
        {0, 1, 1, 0, 7, -7},
        {0, 1, 0, 1, 7, -7},
        {0, 0, 1, 1, 7, -7},
        {0, 1, 1, 1, 7, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.turn_degrees << " " << c.back << c.right << c.left);
        reset_all_globals();
        car2.heading = static_cast<float>(c.turn_degrees * DEG_TO_RAD);
        look_back = c.back, look_right = c.right, look_left = c.left;
        // No row with a valid look direction expects (7, -7), so finding it afterwards shows that
        // the aim point was not written.
        driver_center_x = 7, driver_center_z = -7;
        aim_driver_view();
        EXPECT_NEAR(driver_center_x, c.aim_x, 1e-5);
        EXPECT_NEAR(driver_center_z, c.aim_z, 1e-5);
    }
}

// A target flag moves only the center, to the car. A mount flag moves only the eye, to the car's x
// and one unit less in z, its height kept: car1 at z -3 puts the eye at -4. When both cars carry
// the flags, neither is followed.
TEST_F(CameraTest, FollowModesApplyOnlyForOneCar) {
    struct Case {
        int target1, mount1, target2, mount2;
        Vec3 eye, center;
    };
    // car1 at (4, -3), car2 at (-5, 6); the camera starts at eye (3, 7, -2), center (1, 2, 3).
    const Vec3 start_eye = {3, 7, -2};
    const Vec3 start_center = {1, 2, 3};
    const Case cases[] = {
        {0, 0, 0, 0, start_eye, start_center},   {1, 0, 0, 0, start_eye, {4, 0.1f, -3}},
        {0, 0, 1, 0, start_eye, {-5, 0.1f, 6}},  {1, 0, 1, 0, start_eye, start_center},
        {1, 1, 0, 0, {4, 7, -4}, {4, 0.1f, -3}}, {0, 0, 1, 1, {-5, 7, 5}, {-5, 0.1f, 6}},
        {0, 1, 0, 0, {4, 7, -4}, start_center},  {1, 1, 1, 1, start_eye, start_center},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target1 << c.mount1 << c.target2 << c.mount2);
        reset_all_globals();
        car1.pos_x = 4, car1.pos_z = -3;
        car2.pos_x = -5, car2.pos_z = 6;
        eye_x = start_eye[0], eye_y = start_eye[1], eye_z = start_eye[2];
        center_x = start_center[0], center_y = start_center[1], center_z = start_center[2];
        car1.camera_target = c.target1, car1.camera_mount = c.mount1;
        car2.camera_target = c.target2, car2.camera_mount = c.mount2;
        follow_cars();
        EXPECT_EQ(eye_of(main_camera()), c.eye);
        EXPECT_EQ(center_of(main_camera()), c.center);
    }
}

TEST_F(CameraTest, KeyFiveRidesOnCar1EveryFrame) {
    handle_key('5', 0, 0);
    follow_cars();
    EXPECT_EQ(eye_of(main_camera()), (Vec3{4, 2, -1}));
    EXPECT_EQ(center_of(main_camera()), (Vec3{4, 0.1f, 0}));
    EXPECT_EQ(up_of(main_camera()), (Vec3{0, 1, 0}));

    // No second key press: the flags set by '5' stay on, so the eye moves with the car to -6.5 - 1
    // = -7.5. The center takes its height from pos_y.
    car1.pos_z = -6.5f;
    pos_y = 0.05f;
    follow_cars();
    EXPECT_EQ(eye_of(main_camera()), (Vec3{4, 2, -7.5f}));
    EXPECT_EQ(center_of(main_camera()), (Vec3{4, 0.05f, -6.5f}));
}

// With no follow flag on, follow_cars leaves the camera alone. Up is along x because a view
// straight down the y axis cannot use y as its up direction.
TEST_F(CameraTest, MainCameraStartsLookingStraightDown) {
    follow_cars();
    const CameraView view = main_camera();
    EXPECT_EQ(eye_of(view), (Vec3{0, 20, 0}));
    EXPECT_EQ(center_of(view), (Vec3{0, 0, 0}));
    EXPECT_EQ(up_of(view), (Vec3{1, 0, 0}));
}

}  // namespace
