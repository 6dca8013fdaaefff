/*
 * Checks the burst of sparks and fragments that a crash sets off: the random numbers it draws, its
 * starting values, its motion and its fading. The tests seed or script the random source, call
 * debris.start() and then debris.update() once per tick, and read the pieces directly. The order
 * matters, because start() consumes the random numbers and fixes the velocities that the later
 * ticks apply.
 */
#include <algorithm>
#include <cstdlib>

#include "sim/random.h"
#include "sim_fixture.h"

namespace {

using DebrisTest = SimTest;

// A spark draws three numbers for its velocity; a fragment draws nine, three each for scale,
// velocity and spin.
constexpr int RANDOMS_PER_START = SPARK_COUNT * 3 + FRAGMENT_COUNT * 9;

// An ASSERT_ inside the passed lambda returns from that lambda only, so the loop goes on to the
// remaining values after a failure.
template <typename Check>
void for_each_spark_colour(Check check) {
    for (const Spark& s : debris.sparks) {
        for (float value : s.colour) {
            check(value);
        }
    }
}

// The lower bound on the highest draw catches a range that is too narrow: with 14 bits nothing
// would exceed 16383.
TEST_F(DebrisTest, Random15StaysIn15Bits) {
    seed_random(3);
    int highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const int r = random15();
        ASSERT_GE(r, 0);
        highest = std::max(highest, r);
    }
    EXPECT_LE(highest, 32767);
    EXPECT_GT(highest, 32000);
}

// The same seed is played twice, once through start() and once by hand. If the draw after start()
// equals the one after 1380 manual draws, start() took that many.
TEST_F(DebrisTest, StartUsesExactly1380RandomNumbersInOrder) {
    ASSERT_EQ(RANDOMS_PER_START, 1380);
    seed_random(42);
    debris.start();
    const int next_after_start = random15();

    seed_random(42);
    int values[RANDOMS_PER_START];
    for (int& v : values) {
        v = random15();
    }
    EXPECT_EQ(random15(), next_after_start);

    // Sparks first, x y z; then each fragment's scale, velocity, spin.
    EXPECT_NEAR(debris.sparks[0].velocity[0], 2.0 * values[0] / 32767 - 1, 1e-6);
    EXPECT_NEAR(debris.sparks[0].velocity[2], 2.0 * values[2] / 32767 - 1, 1e-6);
    // The first fragment's draws begin after all the sparks' draws. From there, offsets 0 to 2 are
    // its scale, 3 to 5 its velocity and 6 to 8 its spin.
    const int f = SPARK_COUNT * 3;
    EXPECT_NEAR(debris.fragments[0].scale[0], 2.5 * values[f] / 32767 - 1, 1e-6);
    EXPECT_NEAR(debris.fragments[0].velocity[0], 2.0 * values[f + 3] / 32767 - 1, 1e-6);
    EXPECT_NEAR(debris.fragments[0].spin[2], 2.0 * values[f + 8] / 32767 - 1, 1e-6);
}

TEST_F(DebrisTest, StartPutsEverythingAtTheOrigin) {
    seed_random(9);
    debris.start();
    for (const Spark& s : debris.sparks) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(s.position[i], 0);
            ASSERT_GE(s.velocity[i], -1);
            ASSERT_LE(s.velocity[i], 1);
        }
        ASSERT_EQ(s.colour[0], 1);
        ASSERT_EQ(s.colour[1], 1);
        ASSERT_EQ(s.colour[2], 0.5f);
    }
    for (const Fragment& fr : debris.fragments) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(fr.position[i], 0);
            ASSERT_EQ(fr.angles[i], 0);
            // 0.7 has no exact binary form, so the comparison needs the float literal; the double
            // 0.7 would not be equal.
            ASSERT_EQ(fr.colour[i], 0.7f);
            ASSERT_GE(fr.scale[i], -1);
            ASSERT_LE(fr.scale[i], 1.5f);
            ASSERT_GE(fr.spin[i], -1);
            ASSERT_LE(fr.spin[i], 1);
        }
    }
}

// A later crash starts a fresh burst, whatever the last one left.
TEST_F(DebrisTest, AnotherStartBeginsAFreshBurst) {
    seed_random(9);
    debris.start();
    // Forty ticks are enough to move the pieces and to take blue from 0.5 to 0, so anything left
    // over from the first burst would show.
    for (int tick = 0; tick < 40; ++tick) {
        debris.update();
    }
    debris.start();
    for (const Spark& s : debris.sparks) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(s.position[i], 0);
        }
        ASSERT_EQ(s.colour[0], 1);
        ASSERT_EQ(s.colour[1], 1);
        ASSERT_EQ(s.colour[2], 0.5f);
    }
    for (const Fragment& fr : debris.fragments) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(fr.position[i], 0);
            ASSERT_EQ(fr.angles[i], 0);
            ASSERT_EQ(fr.colour[i], 0.7f);
        }
    }
}

// The velocities are read after the ticks, so this also relies on update() leaving them unchanged.
// One spark and one fragment are sampled here.
TEST_F(DebrisTest, PiecesMoveAlongTheirVelocity) {
    seed_random(9);
    debris.start();
    for (int tick = 0; tick < 10; ++tick) {
        debris.update();
    }
    const Spark& s = debris.sparks[7];
    const Fragment& fr = debris.fragments[7];
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(s.position[i], 2.0 * s.velocity[i], 1e-5);
        EXPECT_NEAR(fr.position[i], 1.0 * fr.velocity[i], 1e-5);
        EXPECT_NEAR(fr.angles[i], 100.0 * fr.spin[i], 1e-4);
    }
}

// Every draw the same raw value r (its low 15 bits): velocities and spins
// are 2r/32767 - 1, scales 2.5r/32767 - 1. Over ten ticks a spark then moves
// 10 x 0.2 of its velocity, a fragment 10 x 0.1, and its angles 10 x 10 x spin.
TEST_F(DebrisTest, OneDrawGivesEveryPieceItsMotion) {
    struct Case {
        int raw;
        double unit, scale;
    };
    // For 40000 the low 15 bits are 40000 - 32768 = 7232, giving 2 x 7232 / 32767 - 1 = -0.55858
    // for velocity and spin, and 2.5 x 7232 / 32767 - 1 = -0.44823 for scale.
    const Case cases[] = {
        {0, -1, -1},
        {32767, 1, 1.5},
        {40000, -0.5585803, -0.4482253},       // r 7232
        {1234567890, -0.9559313, -0.9449141},  // r 722
        {0x7FFFFFFF, 1, 1.5},                  // r 32767
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        SetUp();
        // A list of one value is enough, since the scripted source repeats its last value. This
        // call also sets the count back to 0, so the 1380 below is for this row alone.
        script_random({c.raw});
        debris.start();
        EXPECT_EQ(scripted_random::calls, 1380u);
        for (int tick = 0; tick < 10; ++tick) {
            debris.update();
        }
        for (const Spark& s : debris.sparks) {
            for (int i = 0; i < 3; ++i) {
                ASSERT_NEAR(s.velocity[i], c.unit, 1e-6);
                ASSERT_NEAR(s.position[i], 2 * c.unit, 1e-5);
            }
        }
        for (const Fragment& fr : debris.fragments) {
            for (int i = 0; i < 3; ++i) {
                ASSERT_NEAR(fr.velocity[i], c.unit, 1e-6);
                ASSERT_NEAR(fr.spin[i], c.unit, 1e-6);
                ASSERT_NEAR(fr.scale[i], c.scale, 1e-6);
                ASSERT_NEAR(fr.position[i], c.unit, 1e-5);
                ASSERT_NEAR(fr.angles[i], 100 * c.unit, 1e-4);
            }
        }
    }
}

// From (1, 1, 0.5) a spark loses 0.002 red, 0.01 green and 0.02 blue a tick,
// each stopping at 0.
TEST_F(DebrisTest, SparkColourAfterTicks) {
    struct Case {
        int ticks;
        float red, green, blue;
    };
    // At 24 ticks blue is 0.5 - 24 x 0.02 = 0.02; by 50 it is held at 0 while green is 1 - 50 x
    // 0.01 = 0.5. The rows at 499 and 501 lie on either side of the tick where red runs out.
    const Case cases[] = {
        {1, 0.998f, 0.99f, 0.48f}, {10, 0.98f, 0.9f, 0.3f}, {24, 0.952f, 0.76f, 0.02f},
        {50, 0.9f, 0.5f, 0},       {99, 0.802f, 0.01f, 0},  {250, 0.5f, 0, 0},
        {499, 0.002f, 0, 0},       {501, 0, 0, 0},
    };
    seed_random(9);
    debris.start();
    // The count carries over from row to row, so the rows must be in ascending order of ticks: a
    // smaller number after a larger one would run no update and compare against the later colours.
    int done = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticks);
        for (; done < c.ticks; ++done) {
            debris.update();
        }
        for (const Spark& s : debris.sparks) {
            ASSERT_NEAR(s.colour[0], c.red, 1e-4);
            ASSERT_NEAR(s.colour[1], c.green, 1e-4);
            ASSERT_NEAR(s.colour[2], c.blue, 1e-4);
        }
    }
}

TEST_F(DebrisTest, SparksFadeToBlackAndNeverBelowZero) {
    seed_random(9);
    debris.start();
    // Red fades slowest and needs about 1 / 0.002 = 500 ticks, so 600 also covers ticks after
    // every channel has reached 0.
    for (int tick = 1; tick <= 600; ++tick) {
        debris.update();
        for_each_spark_colour([](float v) { ASSERT_GE(v, 0); });
        if (tick == 24) {
            EXPECT_GT(debris.sparks[0].colour[2], 0);
        }
        // Blue must be exactly 0 after 25 steps of 0.02, with no rounding remainder left, while
        // green still has about 0.75.
        if (tick == 25) {
            for (const Spark& s : debris.sparks) {
                ASSERT_EQ(s.colour[2], 0);
                ASSERT_GT(s.colour[1], 0);
            }
        }
    }
    for_each_spark_colour([](float v) { ASSERT_EQ(v, 0); });
}

}  // namespace
