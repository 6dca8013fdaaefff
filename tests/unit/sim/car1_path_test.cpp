/*
 * Drives car1 round the lap and checks where it goes, how it is placed for drawing and what it
 * prints. In a tick advance_car1 takes one random draw and either moves the car along a straight
 * or increases theta1 on a curve. settle_car1 then turns theta1 into a position, carries the car
 * on to the next straight at 180 degrees and returns the placement. Both work on globals, so
 * position, radius, theta1 and the random source have to be set before the calls.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "sim/avoidance.h"
#include "sim/car1_path.h"
#include "sim/random.h"
#include "sim_fixture.h"

namespace {

using Car1PathTest = SimTest;

// Where the placement puts the model's origin: first + rotate(angle) * second.
void placed_origin(const Car1Placement& p, double out[3]) {
    // The angle is in degrees and turns about the y axis, so only x and z mix. At 90 degrees a
    // second offset of (4, 0, 0) becomes (0, 0, -4). Without a rotation the offset is added as it
    // is, and without a second one the origin is simply first.
    const double a = p.angle * std::acos(-1.0) / 180;
    const double sx = p.has_second ? p.second[0] : 0;
    const double sy = p.has_second ? p.second[1] : 0;
    const double sz = p.has_second ? p.second[2] : 0;
    const double c = p.has_rotation ? std::cos(a) : 1;
    const double s = p.has_rotation ? std::sin(a) : 0;
    out[0] = p.first[0] + c * sx + s * sz;
    out[1] = p.first[1] + sy;
    out[2] = p.first[2] - s * sx + c * sz;
}

// What the tick does for car1 when car2 is far away, then one drawing.
Car1Placement tick_alone() {
    // steer_left sets left_limit once it refuses a step, which ends the steering. From offset 4
    // the first three ticks give 3.8, 3.6 and 3.4, and the fourth is refused.
    if (left_limit == 0) {
        steer_left();
    }
    // The order matters: settle_car1 has to see the theta1 of this tick to place the car on the
    // curve or move it off its end.
    advance_car1();
    return settle_car1();
}

TEST_F(Car1PathTest, LapFromTheStartMeetsTheSixCasesInOrder) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        SetUp();
        seed_random(seed);
        std::vector<int> order;
        int ticks = 0;
        // The limit on ticks ends the loop if the car never gets back to the start line. A lap
        // takes about 190.
        while (ticks < 400) {
            const Car1Placement p = tick_alone();
            ++ticks;
            ASSERT_NE(p.placement_case, 0);
            ASSERT_LE(theta1, 180);
            // Only changes of case are recorded, so the list shows the order of the segments
            // whatever number of ticks each takes.
            if (order.empty() || order.back() != p.placement_case) {
                order.push_back(p.placement_case);
            }
            if (p.placement_case == 1 || p.placement_case == 4) {
                ASSERT_GE(car1.pos_z, -8);
                ASSERT_LE(car1.pos_z, 8);
            }
            if (p.placement_case == 2 || p.placement_case == 5) {
                const double centre_z = p.placement_case == 2 ? -8 : 8;
                // The position on a curve is worked out from theta1 and the radius, so it must lie
                // on the circle even in ticks where steering has just changed the radius.
                ASSERT_NEAR(std::hypot(car1.pos_x, car1.pos_z - centre_z), rad_dist1, 1e-5);
            }
            // The seventh entry is the start straight again, entered near z 8. The lap is complete
            // only once z has come down to 0.
            if (order.size() == 7 && car1.pos_z <= 0) {
                break;  // back at the start line
            }
        }
        EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 1}));
        // The mean steps are about 0.29 and 4.5 degrees: 32 units of straight take about 110 ticks
        // and two half turns 80. The tolerance covers the spread between seeds.
        EXPECT_NEAR(ticks, 190, 10);
        EXPECT_NEAR(rad_dist1, 3.4, 1e-5);
        EXPECT_NEAR(car1.pos_x, 3.4, 1e-5);
        EXPECT_EQ(left_limit, 1);
        EXPECT_EQ(rotation, STEER_STRAIGHT);
    }
}

TEST_F(Car1PathTest, StraightsEndExactlyAtTheCurves) {
    struct Case {
        float x, z, expected_z;
    };
    // The smallest step, 0.24, already overshoots from 7.8, so the result does not depend on the
    // draw and no seed is needed.
    const Case cases[] = {{4, -7.8f, -8}, {-4, 7.8f, 8}, {4, -7.999f, -8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " z " << c.z);
        car1.pos_x = c.x;
        car1.pos_z = c.z;
        theta1 = 0;
        advance_car1();
        // Compared exactly, because z -8 already counts as the curve while -7.999 is still
        // straight. Stopping just short would leave the car on the straight.
        EXPECT_EQ(car1.pos_z, c.expected_z);
        EXPECT_EQ(theta1, 0);
    }
}

TEST_F(Car1PathTest, StraightStepAndCurveStepStayInTheirRanges) {
    seed_random(5);
    for (int i = 0; i < 200; ++i) {
        // Put back on every pass, so that each draw is measured from the same point and the car
        // never reaches the end of the straight.
        car1.pos_x = 4;
        car1.pos_z = 0;
        advance_car1();
        ASSERT_GE(-car1.pos_z, 0.24f);
        ASSERT_LE(-car1.pos_z, 0.3399f);

        car1.pos_z = -8;
        theta1 = 10;
        advance_car1();
        ASSERT_GE(theta1, 14);
        ASSERT_LE(theta1, 14.999f);
    }
}

// One tick's step from one raw rand() value: reduced to its low 15 bits, then
// to thousandths. The rows past 32767 (and 32767 itself) are where taking the
// remainder by 32767 instead would show.
TEST_F(Car1PathTest, OneDrawSetsTheStepOfOneTick) {
    struct Case {
        int raw;
        const char* vel_rand1_line;
        double straight_step, curve_step;
    };
    // The raw value 40000 keeps 40000 - 32768 = 7232, whose last three digits give 0.232. The
    // straight step is 0.24 + 0.0232 = 0.2632 and the curve step 4 + 0.232 = 4.232.
    const Case cases[] = {
        {0, "vel_rand1 = 0.0000\n\n", 0.24, 4},
        {999, "vel_rand1 = 0.9990\n\n", 0.3399, 4.999},
        {1000, "vel_rand1 = 0.0000\n\n", 0.24, 4},
        {32767, "vel_rand1 = 0.7670\n\n", 0.3167, 4.767},
        {32768, "vel_rand1 = 0.0000\n\n", 0.24, 4},
        {40000, "vel_rand1 = 0.2320\n\n", 0.2632, 4.232},
        {1234567890, "vel_rand1 = 0.7220\n\n", 0.3122, 4.722},
        {0x7FFFFFFF, "vel_rand1 = 0.7670\n\n", 0.3167, 4.767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        script_random({c.raw});

        put_car1(4, 0, 4);
        debug_mode = 1;
        testing::internal::CaptureStdout();
        advance_car1();
        const std::string out = testing::internal::GetCapturedStdout();
        debug_mode = 0;
        // Only the line about the draw is compared here. The movement message that follows starts
        // with "Going" and has its own test.
        EXPECT_EQ(out.substr(0, out.find("Going")), c.vel_rand1_line);
        EXPECT_NEAR(car1.pos_z, -c.straight_step, 1e-6);

        put_car1(-4, 0, 4);
        advance_car1();
        EXPECT_NEAR(car1.pos_z, c.straight_step, 1e-6);

        put_car1(4, -9, 4);
        theta1 = 10;
        advance_car1();
        EXPECT_NEAR(theta1, 10 + c.curve_step, 1e-5);
        // Three ticks, three draws: a tick takes exactly one on either straight and on the curve.
        // A second draw in a tick would shift the sequence for everything that follows.
        EXPECT_EQ(scripted_random::calls, 3u);
    }
}

// Every tick drawing the same value, car1 laps alone from the start: the
// ticks spent in each placement case follow from the step sizes. Straights:
// the car stays on the straight while n steps cover less than 8 (from z 0),
// or 15.999 (from -7.999); the tick that reaches the end shows the curve's
// entry. Curves: the entry and every tick below 180 degrees, then one tick of
// the curve's end.
TEST_F(Car1PathTest, TicksPerSegmentFollowFromTheDraw) {
    struct Case {
        const char* name;
        int raw;
        std::vector<std::pair<int, int>> runs;  // placement case, ticks
    };
    const Case cases[] = {
        // 0.24 a tick: 33 x 0.24 = 7.92, 66 x 0.24 = 15.84; 4 degrees: 44 x 4 = 176.
        {"slowest", 0, {{1, 33}, {2, 45}, {3, 1}, {4, 66}, {5, 45}, {6, 1}}},
        // 0.3399: 23 steps = 7.8177, 47 = 15.9753; 4.999: 36 = 179.964.
        {"fastest", 999, {{1, 23}, {2, 37}, {3, 1}, {4, 47}, {5, 37}, {6, 1}}},
        // Low 15 bits 32767, so 767: 0.3167: 25 steps = 7.9175, 50 = 15.835;
        // 4.767: 37 = 176.379.
        {"rand() at its glibc maximum",
         0x7FFFFFFF,
         {{1, 25}, {2, 38}, {3, 1}, {4, 50}, {5, 38}, {6, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        script_random({c.raw});
        std::vector<std::pair<int, int>> runs;
        for (int tick = 0; tick < 400; ++tick) {
            const int placement_case = tick_alone().placement_case;
            // Extending the current run is tried before the check for six runs, so a last segment
            // that lasted too long would be counted and show up in the comparison.
            if (!runs.empty() && runs.back().first == placement_case) {
                ++runs.back().second;
            } else if (runs.size() == 6) {
                break;  // back on the start straight
            } else {
                runs.push_back({placement_case, 1});
            }
        }
        EXPECT_EQ(runs, c.runs);
    }
}

// At 90 degrees round a curve car1 crosses the axis. The degree factor is a
// little above pi / 180, so 90 degrees is 2.3205e-8 radians past the quarter
// turn and at offset 4 the car is 4 x 2.32051e-8 beyond x = 0, in the
// direction it travels.
TEST_F(Car1PathTest, QuarterTurnShowsTheDegreeFactor) {
    struct Case {
        float z;
        double expected_x, expected_z;
    };
    // A float near 1.57 has neighbours about 1.2e-7 away, more than the 2.3e-8 looked for here.
    // The expected x therefore holds only if the angle is kept in higher precision up to the
    // cosine.
    const Case cases[] = {{-9, -9.28204e-8, -12}, {9, 9.28204e-8, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        put_car1(4, c.z, 4);
        theta1 = 90;
        settle_car1();
        EXPECT_NEAR(car1.pos_x, c.expected_x, 1e-12);
        EXPECT_NEAR(car1.pos_z, c.expected_z, 1e-6);
    }
}

TEST_F(Car1PathTest, ThetaStopsAtExactly180) {
    car1.pos_z = -10;
    // Any step is at least 4 degrees, so 178 would pass 180 on every draw. settle_car1 is left out
    // on purpose, as it would move the car to the back straight and set theta1 to 0.
    theta1 = 178;
    advance_car1();
    EXPECT_EQ(theta1, 180);
    advance_car1();
    EXPECT_EQ(theta1, 180);
}

TEST_F(Car1PathTest, PlacementCases) {
    struct Case {
        const char* name;
        float x, z, theta, r;
        int expected_case;
        float expected_x, expected_z, expected_theta;
        bool rotated;
        float expected_angle;
    };
    const float root3 = static_cast<float>(std::sqrt(3.0));
    // On a curve the given x and z only select the segment; the result comes from theta and r. At
    // 30 degrees with r 4, x is 4 cos 30 = 2 root 3 and z is -8 - 4 sin 30 = -10. The second curve
    // adds a half turn to the drawn angle, so 30 becomes 210. Curves end at 7.999 rather than 8,
    // because 8 would count as a curve again.
    const Case cases[] = {
        {"start straight", 4, 0, 0, 4, 1, 4, 0, 0, false, 0},
        {"first curve entry", 3.4f, -8, 0, 3.4f, 2, 3.4f, -8, 0, true, 0},
        {"first curve 30", 4, -9, 30, 4, 2, 2 * root3, -10, 30, true, 30},
        {"first curve 90", 4, -9, 90, 4, 2, 0, -12, 90, true, 90},
        {"first curve end", 0.1f, -11, 180, 3.4f, 3, -3.4f, -7.999f, 0, true, 180},
        {"back straight", -3.4f, 2, 0, 3.4f, 4, -3.4f, 2, 0, true, 180},
        {"second curve entry", -3.4f, 8, 0, 3.4f, 5, -3.4f, 8, 0, true, 180},
        {"second curve 30", -4, 9, 30, 4, 5, -2 * root3, 10, 30, true, 210},
        {"second curve 90", -4, 9, 90, 4, 5, 0, 12, 90, true, 270},
        {"second curve end", -0.1f, 11, 180, 5.6f, 6, 5.6f, 7.999f, 0, false, 0},
        {"x 0 on a straight", 0, 3, 0, 4, 0, 0, 3, 0, false, 0},
        {"curve angle on a straight", 4, 3, 5, 4, 0, 4, 3, 5, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        put_car1(c.x, c.z, c.r);
        theta1 = c.theta;

        const Car1Placement p = settle_car1();
        EXPECT_EQ(p.placement_case, c.expected_case);
        EXPECT_NEAR(car1.pos_x, c.expected_x, 1e-5);
        EXPECT_NEAR(car1.pos_z, c.expected_z, 1e-5);
        EXPECT_EQ(theta1, c.expected_theta);
        // Case 0 means no segment matched: the state stays as it was, and there is no placement to
        // check.
        if (c.expected_case == 0) {
            continue;
        }
        EXPECT_EQ(p.has_rotation, c.rotated);
        if (c.rotated) {
            EXPECT_FLOAT_EQ(p.angle, c.expected_angle);
        }
        double origin[3];
        placed_origin(p, origin);
        EXPECT_NEAR(origin[0], car1.pos_x, 1e-5);
        EXPECT_NEAR(origin[1], pos_y, 1e-6);
        EXPECT_NEAR(origin[2], car1.pos_z, 1e-5);
        if (c.expected_case == 2 || c.expected_case == 5) {
            // The heading is theta1 alone, without the half turn of the drawn angle: 30 degrees
            // round the second curve it is about 0.524 radians, though the model is drawn at 210.
            EXPECT_FLOAT_EQ(car1.heading, static_cast<float>(c.theta * DEG_TO_RAD));
        }

        // Drawn again without a tick: same placement, same state.
        const float x = car1.pos_x;
        const float z = car1.pos_z;
        // The case number is not compared, since it may change: after a curve's end (3 or 6) the
        // car is already on the straight, so the second call gives 4 or 1 with the same angle and
        // position.
        const Car1Placement again = settle_car1();
        EXPECT_EQ(again.has_rotation, p.has_rotation);
        EXPECT_FLOAT_EQ(again.angle, p.angle);
        EXPECT_EQ(car1.pos_x, x);
        EXPECT_EQ(car1.pos_z, z);
        placed_origin(again, origin);
        EXPECT_NEAR(origin[0], x, 1e-5);
        EXPECT_NEAR(origin[2], z, 1e-5);
    }
}

TEST_F(Car1PathTest, DebugLinesOfOneTick) {
    const unsigned seed = 11;
    seed_random(seed);
    char fraction[8];
    // Takes the first draw of the seed to predict the line. Three digits plus the appended 0 make
    // the four decimals printed: 7 becomes 0.0070.
    std::snprintf(fraction, sizeof fraction, "%03d", random15() % 1000);
    const std::string head = std::string("vel_rand1 = 0.") + fraction + "0\n\n";

    struct Case {
        float x, z;
        const char* tail;
    };
    const Case cases[] = {
        {4, -9, "Going curve car#1!\n"},
        {4, -7.8f, "Going up car#1: car1.pos_z = -8.0\n"},
        {-4, 7.8f, "Going down car#1: car1.pos_z = 8.0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        car1.pos_x = c.x;
        car1.pos_z = c.z;
        debug_mode = 1;
        // The prediction above, or the row before, has used up draws, so the seed is set again to
        // make this tick get the predicted one.
        seed_random(seed);
        testing::internal::CaptureStdout();
        advance_car1();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), head + c.tail);
    }

    debug_mode = 0;
    testing::internal::CaptureStdout();
    advance_car1();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(Car1PathTest, DebugLinesOfOnePlacement) {
    struct Case {
        float x, z, theta;
        const char* expected;
    };
    // The state is printed after it has been settled. The second row starts at x -1 and z 10 with
    // theta1 at 180, and prints the start straight with theta1 back at 0; z is 7.999, which two
    // decimals show as 8.00.
    const Case cases[] = {
        {4, 0, 0,
         "Flag #1\n"
         "Position: car1.pos_x = 4.00 pos_y = 0.10 car1.pos_z = 0.00 rad_dist1 = 4.00\n"
         "theta1 = 0.00\n\n"},
        {-1, 10, 180,
         "Flag #6\n"
         "Position: car1.pos_x = 4.00 pos_y = 0.10 car1.pos_z = 8.00 rad_dist1 = 4.00\n"
         "theta1 = 0.00\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        car1.pos_x = c.x;
        car1.pos_z = c.z;
        theta1 = c.theta;
        debug_mode = 1;
        testing::internal::CaptureStdout();
        settle_car1();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected);
    }
}

}  // namespace
