/*
 * Checks how car1 changes its line: the single steps steer_left and steer_right make, and the
 * choice between them that avoid_car2 takes from where car2 is. Each table row places the cars,
 * makes one call and compares the whole steering state through expect_steering. The cars, rotation
 * and both limits are globals, so a row has to set everything its result depends on before the
 * call. On a curve the offset that counts is the distance from the curve's centre, at x 0 and z -8
 * or 8.
 */
#include "sim/avoidance.h"
#include "sim_fixture.h"

namespace {

using AvoidanceTest = SimTest;

// The state one steering call may change. On the straights pos_x and rad_dist1 move together; on a
// curve a step changes the radius alone, so the rows give both.
struct Steering {
    float pos_x;
    float rad_dist1;
    int rotation;
    int left_limit;
    int right_limit;
};

// The floats get a tolerance because 0.2 has no exact binary form, so 4 - 0.2 need not equal the
// literal 3.8f. The integers must match exactly.
void expect_steering(const Steering& want) {
    EXPECT_NEAR(car1.pos_x, want.pos_x, 1e-5);
    EXPECT_NEAR(rad_dist1, want.rad_dist1, 1e-5);
    EXPECT_EQ(rotation, want.rotation);
    EXPECT_EQ(left_limit, want.left_limit);
    EXPECT_EQ(right_limit, want.right_limit);
}

double distance_squared() {
    return square(car1.pos_x - car2.pos_x) + square(car1.pos_z - car2.pos_z);
}

TEST_F(AvoidanceTest, NumericHelpers) {
    EXPECT_EQ(abs_diff(2, 5), 3);
    EXPECT_EQ(abs_diff(5, 2), 3);
    EXPECT_EQ(square(-3), 9);
    // The arguments are x, z and the centre's z: 3 squared plus (-12 + 8) squared is 9 + 16 = 25.
    EXPECT_EQ(centre_distance_squared(3, -12, -8), 25);
}

// Each window row with its bounds. Every case starts with the opposite
// limit set, so a step visibly clears it.
TEST_F(AvoidanceTest, SteerLeftWindows) {
    struct Case {
        const char* name;
        float x, z, r;
        Steering want;
    };
    // Of the offsets tried, the straights accept 3.5 to 6 and refuse 3.4 and 6.1, while the curves
    // already refuse 3.5. On the back straight x is negative, so a step inwards adds 0.2 to x as
    // it takes 0.2 from the radius: -3.5 becomes -3.3. A refused step moves nothing, sets
    // left_limit and leaves right_limit as it was, hence 1, 1.
    const Case cases[] = {
        {"start straight 4", 4, 0, 4, {3.8f, 3.8f, STEER_LEFT, 0, 0}},
        {"start straight 3.5", 3.5f, 0, 3.5f, {3.3f, 3.3f, STEER_LEFT, 0, 0}},
        {"start straight 6", 6, 0, 6, {5.8f, 5.8f, STEER_LEFT, 0, 0}},
        {"start straight 3.4 refused", 3.4f, 0, 3.4f, {3.4f, 3.4f, STEER_STRAIGHT, 1, 1}},
        {"start straight 6.1 refused", 6.1f, 0, 6.1f, {6.1f, 6.1f, STEER_STRAIGHT, 1, 1}},
        {"at z -7.999 still straight", 4, -7.999f, 4, {3.8f, 3.8f, STEER_LEFT, 0, 0}},
        {"back straight -3.5", -3.5f, 2, 3.5f, {-3.3f, 3.3f, STEER_LEFT, 0, 0}},
        {"back straight -6", -6, 2, 6, {-5.8f, 5.8f, STEER_LEFT, 0, 0}},
        {"back straight -3.4 refused", -3.4f, 2, 3.4f, {-3.4f, 3.4f, STEER_STRAIGHT, 1, 1}},
        {"curve at z -8 moves only the radius", 4, -8, 4, {4, 3.8f, STEER_LEFT, 0, 0}},
        {"curve 3.6", 0, 11.6f, 3.6f, {0, 3.4f, STEER_LEFT, 0, 0}},
        {"curve 6", 0, 14, 6, {0, 5.8f, STEER_LEFT, 0, 0}},
        {"curve 3.5 refused", 0, 11.5f, 3.5f, {0, 3.5f, STEER_STRAIGHT, 1, 1}},
        {"curve 6.1 refused", 0, 14.1f, 6.1f, {0, 6.1f, STEER_STRAIGHT, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put_car1(c.x, c.z, c.r);
        // Starting from the opposite rotation makes both results visible: an accepted step must
        // change it to STEER_LEFT, a refused one to STEER_STRAIGHT.
        rotation = STEER_RIGHT;
        left_limit = 0;
        right_limit = 1;
        steer_left();
        expect_steering(c.want);
    }
}

TEST_F(AvoidanceTest, SteerRightWindows) {
    struct Case {
        const char* name;
        float x, z, r;
        Steering want;
    };
    // The mirror image of the left table, with windows of their own: 3 to 5.5 on the straights,
    // but 5.5 is already refused on a curve. On the curve rows r agrees with the position, as
    // -13.4 is 5.4 from the centre at z -8.
    const Case cases[] = {
        {"start straight 3.4", 3.4f, 0, 3.4f, {3.6f, 3.6f, STEER_RIGHT, 0, 0}},
        {"start straight 3", 3, 0, 3, {3.2f, 3.2f, STEER_RIGHT, 0, 0}},
        {"start straight 5.5", 5.5f, 0, 5.5f, {5.7f, 5.7f, STEER_RIGHT, 0, 0}},
        {"start straight 5.6 refused", 5.6f, 0, 5.6f, {5.6f, 5.6f, STEER_STRAIGHT, 1, 1}},
        {"start straight 2.9 refused", 2.9f, 0, 2.9f, {2.9f, 2.9f, STEER_STRAIGHT, 1, 1}},
        {"back straight -5.5", -5.5f, 2, 5.5f, {-5.7f, 5.7f, STEER_RIGHT, 0, 0}},
        {"back straight -3", -3, 2, 3, {-3.2f, 3.2f, STEER_RIGHT, 0, 0}},
        {"back straight -5.6 refused", -5.6f, 2, 5.6f, {-5.6f, 5.6f, STEER_STRAIGHT, 1, 1}},
        {"curve 3", 0, -11, 3, {0, 3.2f, STEER_RIGHT, 0, 0}},
        {"curve 5.4", 0, -13.4f, 5.4f, {0, 5.6f, STEER_RIGHT, 0, 0}},
        {"curve 5.5 refused", 0, -13.5f, 5.5f, {0, 5.5f, STEER_STRAIGHT, 1, 1}},
        {"curve 2.9 refused", 0, -10.9f, 2.9f, {0, 2.9f, STEER_STRAIGHT, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put_car1(c.x, c.z, c.r);
        rotation = STEER_LEFT;
        left_limit = 1;
        right_limit = 0;
        steer_right();
        expect_steering(c.want);
    }
}

// The fixture starts car1 at offset 4 with right_limit 0. Setting left_limit to 1 shows that going
// straight keeps a limit, where an accepted step would clear it.
TEST_F(AvoidanceTest, SteerStraightOnlyClearsRotation) {
    rotation = STEER_RIGHT;
    left_limit = 1;
    steer_straight();
    expect_steering({4, 4, STEER_STRAIGHT, 1, 0});
}

// With car2 close ahead, car1 passes on the other side: right if car2 is at most 4.5 out, left if
// it is further out. If the limit on that side is set, car1 stays where it is. With car2 far away,
// or more than 2 behind, car1 goes back inside.
TEST_F(AvoidanceTest, AvoidCar2Rows) {
    struct Case {
        const char* name;
        float x1, z1, r1;
        int left, right;
        float x2, z2;
        Steering want;
    };
    // On a curve, car2's half comes from its squared distance to the centre, against 4.5 squared =
    // 20.25: at (2, -11) it is 4 + 9 = 13, inner; at (2.5, -12.2) it is 6.25 + 17.64 = 23.89,
    // outer. Once car1 is past the middle of a curve, a near car2 counts even when it is behind.
    const Case cases[] = {
        // Row 1: start straight, ahead means towards -z.
        {"start grid: level, close", 4, 0, 4, 0, 0, 5, 0, {4, 4, STEER_STRAIGHT, 0, 0}},
        {"inner half: pass outside", 3.4f, 0, 3.4f, 1, 0, 4, -2, {3.6f, 3.6f, STEER_RIGHT, 0, 0}},
        {"x exactly 4.5 is inner", 3.4f, 0, 3.4f, 1, 0, 4.5f, -2, {3.6f, 3.6f, STEER_RIGHT, 0, 0}},
        {"outer half: pass inside", 4, 0, 4, 0, 0, 4.6f, -2, {3.8f, 3.8f, STEER_LEFT, 0, 0}},
        {"outer half at the inner limit",
         3.4f,
         0,
         3.4f,
         1,
         0,
         4.6f,
         -2,
         {3.4f, 3.4f, STEER_STRAIGHT, 1, 0}},
        {"inner half at the outer limit",
         5.6f,
         0,
         5.6f,
         0,
         1,
         4,
         -2,
         {5.6f, 5.6f, STEER_STRAIGHT, 0, 1}},
        {"exactly 3.5 ahead is too far", 4, 0, 4, 0, 0, 4, -3.5f, {3.8f, 3.8f, STEER_LEFT, 0, 0}},
        {"3.4 ahead is close", 4, 0, 4, 0, 0, 4, -3.4f, {4.2f, 4.2f, STEER_RIGHT, 0, 0}},
        {"behind, far apart: back inside", 4, 0, 4, 0, 0, 4, 2.5f, {3.8f, 3.8f, STEER_LEFT, 0, 0}},
        {"behind, within 2: unchanged", 4, 0, 4, 0, 0, 4, 1.5f, {4, 4, STEER_STRAIGHT, 0, 0}},
        {"behind, exactly 2: unchanged", 4, 0, 4, 0, 0, 4, 2, {4, 4, STEER_STRAIGHT, 0, 0}},
        {"behind, 2.05: back inside", 4, 0, 4, 0, 0, 4, 2.05f, {3.8f, 3.8f, STEER_LEFT, 0, 0}},
        {"far apart at the inner limit", 3.4f, 0, 3.4f, 1, 0, 3.4f, 3, {3.4f, 3.4f, 0, 1, 0}},
        // Row 2: first curve, ahead means x decreasing.
        {"first curve inner", 3.4f, -8, 3.4f, 1, 0, 2, -11, {3.4f, 3.6f, STEER_RIGHT, 0, 0}},
        {"first curve outer", 4, -9, 4, 0, 0, 2.5f, -12.2f, {4, 3.8f, STEER_LEFT, 0, 0}},
        {"first curve, x < 0, behind", -3, -10, 3.6f, 0, 0, -1, -12, {-3, 3.8f, STEER_RIGHT, 0, 0}},
        {"first curve, not ahead", 2, -11, 3.6f, 0, 0, 3, -10, {2, 3.6f, STEER_STRAIGHT, 0, 0}},
        // Exactly 4.5 from the curve's centre still counts as the inner half.
        {"curve 1, 4.5 out, ahead", 2, -11, 3.6f, 0, 0, 0, -12.5f, {2, 3.8f, STEER_RIGHT, 0, 0}},
        {"curve 1, 4.5 out, x < 0", -3, -10, 3.6f, 0, 0, -4.5f, -8, {-3, 3.8f, STEER_RIGHT, 0, 0}},
        {"curve 1, 4.6 out is outer", -3, -10, 3.6f, 0, 0, -4.6f, -8, {-3, 3.4f, STEER_LEFT, 0, 0}},
        // Row 3: back straight, ahead means towards +z.
        {"back straight inner", -3.4f, 0, 3.4f, 1, 0, -4, 2, {-3.6f, 3.6f, STEER_RIGHT, 0, 0}},
        {"x exactly -4.5 is inner",
         -3.4f,
         0,
         3.4f,
         1,
         0,
         -4.5f,
         2,
         {-3.6f, 3.6f, STEER_RIGHT, 0, 0}},
        {"back straight outer", -4, 0, 4, 0, 0, -4.6f, 2, {-3.8f, 3.8f, STEER_LEFT, 0, 0}},
        // Row 4: second curve, ahead means x increasing.
        {"second curve inner", -3.4f, 8, 3.4f, 1, 0, -2, 11, {-3.4f, 3.6f, STEER_RIGHT, 0, 0}},
        {"second curve outer", -4, 9, 4, 0, 0, -2.5f, 12.2f, {-4, 3.8f, STEER_LEFT, 0, 0}},
        {"second curve, x > 0, anywhere", 3, 10, 3.6f, 0, 0, 1, 12, {3, 3.8f, STEER_RIGHT, 0, 0}},
        {"curve 2, 4.5 out, ahead", -2, 11, 3.6f, 0, 0, 0, 12.5f, {-2, 3.8f, STEER_RIGHT, 0, 0}},
        {"curve 2, 4.5 out, x > 0", 3, 10, 3.6f, 0, 0, 4.5f, 8, {3, 3.8f, STEER_RIGHT, 0, 0}},
        {"curve 2, 4.6 out is outer", 3, 10, 3.6f, 0, 0, 4.6f, 8, {3, 3.4f, STEER_LEFT, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows that expect no change would otherwise show the rotation left by the row before. The
        // limits are assigned after this call, since it puts them back to their starting values.
        SetUp();
        put_car1(c.x1, c.z1, c.r1);
        left_limit = c.left;
        right_limit = c.right;
        car2.pos_x = c.x2;
        car2.pos_z = c.z2;
        avoid_car2(distance_squared());
        expect_steering(c.want);
    }
}

}  // namespace
