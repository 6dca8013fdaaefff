#include <cmath>
#include <string>

#include "app/simulation_tick.h"
#include "app_fixture.h"
#include "cars/car_models.h"
#include "fake_glut_seam.h"
#include "render/environment.h"
#include "sim/car_state.h"
#include "sim/collision.h"
#include "sim/crash_debris.h"
#include "sim/debug_mode.h"

namespace {

using TickTest = AppTest;

struct Positions {
    float car1_x, car1_z, car2_x, car2_z;
};

// The float positions are picked so that the double-precision squared
// distance is exactly the threshold; the "below" variants move car2 by one
// float step towards car1. At the avoidance range car2 is ahead of car1 on the
// start straight's inner half, where avoid_car2 steers car1 outwards; at the
// collision range it is just behind, where the avoidance leaves car1 alone.
constexpr Positions AT_AVOID_RANGE = {4, -0x1.bdcca6p-26f, 0x1.00002cp+1f, -0x1.a88744p+1f};
constexpr Positions BELOW_AVOID_RANGE = {4, -0x1.bdcca6p-26f, 0x1.00002cp+1f, -0x1.a88742p+1f};
constexpr Positions AT_COLLIDE_RANGE = {4, 0x1.afc33p-26f, 0x1.99999ep+1f, 0x1.918538p+0f};
constexpr Positions BELOW_COLLIDE_RANGE = {4, 0x1.afc33p-26f, 0x1.99999ep+1f, 0x1.918536p+0f};
constexpr Positions APART = {4, 0, 0, 20};

void place(const Positions& p) {
    car1.pos_x = p.car1_x;
    car1.pos_z = p.car1_z;
    car2.pos_x = p.car2_x;
    car2.pos_z = p.car2_z;
}

double distance_squared(const Positions& p) {
    const double dx = static_cast<double>(p.car1_x) - p.car2_x;
    const double dz = static_cast<double>(p.car1_z) - p.car2_z;
    return dx * dx + dz * dz;
}

// car2's footprint laid over car1's centre: any collision test finds contact.
void overlap_corners() {
    for (int k = 0; k < 4; ++k) {
        car2.corner_x[k] = car1.pos_x;
        car2.corner_z[k] = car1.pos_z;
    }
}

TEST_F(TickTest, ThresholdPositionsAreExact) {
    EXPECT_EQ(distance_squared(AT_AVOID_RANGE), AVOID_RANGE_SQ);
    EXPECT_LT(distance_squared(BELOW_AVOID_RANGE), AVOID_RANGE_SQ);
    EXPECT_EQ(distance_squared(AT_COLLIDE_RANGE), COLLIDE_RANGE_SQ);
    EXPECT_LT(distance_squared(BELOW_COLLIDE_RANGE), COLLIDE_RANGE_SQ);
}

TEST_F(TickTest, AvoidsBelowRangeOtherwiseSteersLeftUntilTheLimit) {
    struct Case {
        const char* name;
        Positions cars;
        int crashed, left_limit;
        int rotation_after;
        float car1_x_after;
    };
    const Case cases[] = {
        {"avoid", BELOW_AVOID_RANGE, 0, 0, STEER_RIGHT, 4.2f},
        {"exactly 15", AT_AVOID_RANGE, 0, 0, STEER_LEFT, 3.8f},
        {"exactly 15, at the inner limit", AT_AVOID_RANGE, 0, 1, STEER_STRAIGHT, 4},
        {"alone", APART, 0, 0, STEER_LEFT, 3.8f},
        {"close but crashed", BELOW_AVOID_RANGE, 1, 0, STEER_LEFT, 3.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_all_globals();
        place(c.cars);
        crashed = c.crashed;
        left_limit = c.left_limit;
        simulation_tick();
        EXPECT_EQ(rotation, c.rotation_after);
        EXPECT_FLOAT_EQ(car1.pos_x, c.car1_x_after);
    }
}

TEST_F(TickTest, CollisionTestRunsOnlyStrictlyBelowRange) {
    struct Case {
        const char* name;
        Positions cars;
        int crashed_after;
    };
    const Case cases[] = {
        {"exactly 3.1", AT_COLLIDE_RANGE, 0},
        {"below 3.1", BELOW_COLLIDE_RANGE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_all_globals();
        place(c.cars);
        overlap_corners();
        simulation_tick();
        EXPECT_EQ(crashed, c.crashed_after);
    }
}

// car2 just ahead on the inner half: car1 steps out by 0.2 this tick, and
// only from there does its box reach car2 (0.8 across, within 0.9; from 3.4
// it was 1.0 away, and car2's nearest corner 0.55).
TEST_F(TickTest, CollisionTestSeesCar1AfterItsSteeringStep) {
    car1.pos_x = 3.4f;
    rad_dist1 = 3.4f;
    left_limit = 1;
    car2.pos_x = 4.4f;
    car2.pos_z = -1;
    compute_car2_corners();
    simulation_tick();
    EXPECT_EQ(rotation, STEER_RIGHT);
    EXPECT_FLOAT_EQ(car1.pos_x, 3.6f);
    EXPECT_EQ(crashed, 1);
}

TEST_F(TickTest, CrashInThisTickStopsCar2ButCar1StillAdvances) {
    place(BELOW_COLLIDE_RANGE);
    overlap_corners();
    car2.speed = 0.3f;
    simulation_tick();

    ASSERT_EQ(crashed, 1);
    EXPECT_EQ(car2.pos_x, BELOW_COLLIDE_RANGE.car2_x);
    EXPECT_EQ(car2.pos_z, BELOW_COLLIDE_RANGE.car2_z);
    EXPECT_EQ(car2.speed, 0);
    EXPECT_LT(car1.pos_z, BELOW_COLLIDE_RANGE.car1_z - 0.2f);
    // The fresh burst has already had one update: blue 0.5 - 0.02.
    EXPECT_FLOAT_EQ(debris.sparks[0].colour[2], 0.48f);
}

TEST_F(TickTest, WhileCrashedDebrisMovesAndCar2StaysPut) {
    place(BELOW_COLLIDE_RANGE);
    overlap_corners();
    crashed = 1;
    car2.speed = 0.3f;
    Spark& spark = debris.sparks[0];
    spark.velocity[0] = 1;
    spark.colour[0] = spark.colour[1] = spark.colour[2] = 0.5f;

    simulation_tick();

    EXPECT_EQ(crashed, 1);
    EXPECT_EQ(car2.speed, 0);
    EXPECT_EQ(car2.pos_x, BELOW_COLLIDE_RANGE.car2_x);
    EXPECT_EQ(car2.pos_z, BELOW_COLLIDE_RANGE.car2_z);
    // Moved once and not restarted (a restart would make red 1 again).
    EXPECT_FLOAT_EQ(spark.position[0], 0.2f);
    EXPECT_FLOAT_EQ(spark.colour[0], 0.498f);
    EXPECT_FLOAT_EQ(spark.colour[2], 0.48f);
    EXPECT_LT(car1.pos_z, BELOW_COLLIDE_RANGE.car1_z - 0.2f);
}

TEST_F(TickTest, Car2MovesAlongItsHeadingBySpeed) {
    struct Case {
        float turn_degrees, speed;
        float x_after, z_after;
    };
    // From (0, 20), far from car1. Angle 0 faces -z; 90 faces -x.
    const Case cases[] = {
        {0, 0.3f, 0, 19.7f},
        {90, 0.3f, -0.3f, 20},
        {180, 0.3f, 0, 20.3f},
        {-90, 0.3f, 0.3f, 20},
        {30, 0.2f, -0.1f, 20 - 0.17320508f},
        {45, 0, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn_degrees);
        reset_all_globals();
        place(APART);
        car2.heading = static_cast<float>(c.turn_degrees * DEG_TO_RAD);
        car2.speed = c.speed;
        simulation_tick();
        EXPECT_NEAR(car2.pos_x, c.x_after, 1e-6);
        EXPECT_NEAR(car2.pos_z, c.z_after, 1e-6);
        EXPECT_EQ(car2.speed, c.speed);
    }
}

TEST_F(TickTest, TurnsSignAndWheelsAndRedraws) {
    place(APART);
    simulation_tick();
    EXPECT_EQ(environment.spin_angle, 2);
    EXPECT_EQ(primary_model.wheel_spin, 16);
    EXPECT_EQ(fake_seam::redisplay_count, 1);
}

TEST_F(TickTest, DebugLinesComeFirstWithThePreviousState) {
    place(APART);
    EXPECT_EQ(stdout_of(simulation_tick), "");

    reset_all_globals();
    place(APART);
    debug_mode = 1;
    rotation = STEER_RIGHT;
    right_limit = 1;
    const std::string out = stdout_of(simulation_tick);
    EXPECT_EQ(out.rfind("rotation = 2\nleft_limit = 0\nright_limit = 1\n", 0), 0u) << out;
    EXPECT_EQ(rotation, STEER_LEFT);  // the steering ran after the lines
}

}  // namespace
