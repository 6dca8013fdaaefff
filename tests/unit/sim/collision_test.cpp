/*
 * Checks where the two cars' corners lie, how they are printed and when they count as a contact.
 * The cars, crashed, debug_mode and the debris are globals, so the fixture's SetUp puts them back
 * before each test, and the table tests call it again for each row. test_collision works from the
 * corners stored in car2, so a test computes or sets them first. The contact's number shows only
 * in the debug line, which is why the tables capture stdout.
 */
#include <cmath>
#include <cstdlib>
#include <string>

#include "sim/collision.h"
#include "sim/random.h"
#include "sim_fixture.h"

namespace {

using CollisionTest = SimTest;

// acos(-1) is pi, so this is a quarter turn in radians, narrowed to float where a heading takes
// it.
const double HALF_PI = std::acos(-1.0) / 2;

// The trace shows k + 1 because corners are numbered from 1 in the printed output and in the
// contact index.
void expect_corners(const CarState& car, const float (&x)[4], const float (&z)[4]) {
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_NEAR(car.corner_x[k], x[k], 1e-5);
        EXPECT_NEAR(car.corner_z[k], z[k], 1e-5);
    }
}

// At heading 0 the corners lie 0.45 to each side in x and 0.75 in z, so x is 5 - 0.45 = 4.55 or
// 5.45. The quarter turn swaps the two: corner 1 goes from (-0.45, -0.75) off the centre to
// (-0.75, 0.45), which is (4.25, 0.45).
TEST_F(CollisionTest, Car2CornersTurnWithItsHeading) {
    car2.pos_x = 5;
    car2.pos_z = 0;
    compute_car2_corners();
    expect_corners(car2, {4.55f, 5.45f, 4.55f, 5.45f}, {-0.75f, -0.75f, 0.75f, 0.75f});

    // Facing -x: front is -x, left is +z.
    car2.heading = static_cast<float>(HALF_PI);
    // The corners are stored values, so a new heading reaches them only through this call.
    compute_car2_corners();
    expect_corners(car2, {4.25f, 4.25f, 5.75f, 5.75f}, {0.45f, -0.45f, 0.45f, -0.45f});
}

// The heading of 1.2 would shift the corners if it were used; the expected values are plainly -2 ±
// 0.45 and -10 ± 0.75.
TEST_F(CollisionTest, Car1CornersStayAxisAligned) {
    car1.pos_x = -2;
    car1.pos_z = -10;
    car1.heading = 1.2f;
    compute_car1_corners();
    expect_corners(car1, {-2.45f, -1.55f, -2.45f, -1.55f}, {-10.75f, -10.75f, -9.25f, -9.25f});
}

TEST_F(CollisionTest, PrintCorners) {
    car1.pos_x = 4;
    compute_car1_corners();
    car2.pos_x = 5;
    car2.heading = static_cast<float>(HALF_PI);
    compute_car2_corners();
    testing::internal::CaptureStdout();
    print_corners();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "1x_1: 3.55\t1x_2: 4.45\t1x_3: 3.55\t1x_4: 4.45\n"
              "1z_1: -0.75\t1z_2: -0.75\t1z_3: 0.75\t1z_4: 0.75\n\n"
              "2x_1: 4.25\t2x_2: 4.25\t2x_3: 5.75\t2x_4: 5.75\n"
              "2z_1: 0.45\t2z_2: -0.45\t2z_3: 0.45\t2z_4: -0.45\n\n");
}

// car1 stays at the start, (4, 0); car2 is placed and its corners computed
// as the drawing would.
TEST_F(CollisionTest, ContactsFromCar2Footprint) {
    struct Case {
        const char* name;
        float x2, z2, heading;
        int expected_contact;  // 0: none
    };
    const float turned = static_cast<float>(HALF_PI);
    // In the last row the quarter turn brings corner 1 to x 4.25, inside car1's 3.55 to 4.45,
    // while at heading 0 it stays outside at 4.55. Across in front, the turn has the opposite
    // effect: the nearest corners move from z 0.55 to 0.85, past car1's end at 0.75.
    const Case cases[] = {
        {"start grid", 5, 0, 0, 0},
        {"front left within the length", 4.85f, 0.5f, 0, 1},
        {"front right across", 3.2f, -0.1f, 0, 2},
        {"nose in front, heading 0", 4, 1.3f, 0, 1},
        {"nose in front, turned across", 4, 1.3f, turned, 0},
        {"alongside, heading 0", 5, 0.5f, 0, 0},
        {"alongside, turned across", 5, 0.5f, turned, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A contact in an earlier row leaves crashed set and the debris started, which would fail
        // a later row that expects none.
        SetUp();
        car2.pos_x = c.x2;
        car2.pos_z = c.z2;
        car2.heading = c.heading;
        compute_car2_corners();
        // Set after SetUp, which turns debug output off again.
        debug_mode = 1;
        testing::internal::CaptureStdout();
        test_collision();
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.expected_contact == 0) {
            EXPECT_EQ(out, "");
            EXPECT_EQ(crashed, 0);
            EXPECT_EQ(debris.sparks[0].colour[0], 0);
        } else {
            EXPECT_EQ(out, "COLLISION #" + std::to_string(c.expected_contact) + "!!!\n");
            EXPECT_EQ(crashed, 1);
            EXPECT_EQ(debris.sparks[0].colour[0], 1);  // the burst has started
        }
    }
}

// The corners are set directly to isolate one contact at a time, including
// the bounds themselves (0.75 and 1.5 are exact in binary).
TEST_F(CollisionTest, ContactIndexAndBounds) {
    struct Case {
        const char* name;
        float x2, z2;
        float corner_x[4], corner_z[4];
        int expected_contact;
    };
    // A coordinate of 50 is out of reach of car1 at (4, 0), so only the corners given other values
    // can touch.
    const float far = 50;
    // The across rows need a corner's x near car1's and centres at most 1.5 apart in z; the along
    // rows need a corner's z at most 0.75 away and centres within 0.9 in x. In the first row
    // corner 2 is 4.3 - 4 = 0.3 away with the centres level, so contact 2 is reported.
    const Case cases[] = {
        {"across only corner 2", 5, 0, {far, 4.3f, far, far}, {far, far, far, far}, 2},
        {"across only corner 4", 5, 0, {far, far, far, 3.7f}, {far, far, far, far}, 4},
        {"across, first of several", 5, 0, {far, far, 4, 4}, {far, far, far, far}, 3},
        {"across, centres exactly 1.5 apart", 5, 1.5f, {4, far, far, far}, {far, far, far, far}, 1},
        {"across, centres beyond 1.5", 5, 1.5001f, {4, far, far, far}, {far, far, far, far}, 0},
        {"along, corner exactly 0.75 away",
         4.5f,
         2,
         {far, far, far, far},
         {far, 0.75f, far, far},
         2},
        {"along, corner beyond 0.75", 4.5f, 2, {far, far, far, far}, {far, 0.7501f, far, far}, 0},
        {"along, centres beyond 0.9", 4.9001f, 2, {far, far, far, far}, {0, 0, 0, 0}, 0},
        {"along, centres within 0.9", 4.8999f, 2, {far, far, far, far}, {far, far, far, 0}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        car2.pos_x = c.x2;
        car2.pos_z = c.z2;
        // compute_car2_corners is left out here, since it would overwrite these values.
        for (int k = 0; k < 4; ++k) {
            car2.corner_x[k] = c.corner_x[k];
            car2.corner_z[k] = c.corner_z[k];
        }
        debug_mode = 1;
        testing::internal::CaptureStdout();
        test_collision();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(crashed, c.expected_contact != 0 ? 1 : 0);
        EXPECT_EQ(out, c.expected_contact == 0
                           ? std::string()
                           : "COLLISION #" + std::to_string(c.expected_contact) + "!!!\n");
    }
}

// The position is that of the front left row above, so a contact is certain: it must still set
// crashed while printing nothing.
TEST_F(CollisionTest, QuietWithoutDebugMode) {
    car2.pos_x = 4.85f;
    car2.pos_z = 0.5f;
    compute_car2_corners();
    testing::internal::CaptureStdout();
    test_collision();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(crashed, 1);
}

}  // namespace
