#include <cstdlib>

#include "sim/glibc_random.h"
#include "sim/random.h"
#include "sim_fixture.h"

namespace {

using RandomTest = SimTest;

// rand() reduced to 15 bits: values within them pass unchanged, larger ones
// keep their low 15 bits. 32767 itself and everything above it are where a
// remainder by 32767 would give other numbers.
TEST_F(RandomTest, KeepsTheLow15BitsOfRand) {
    struct Case {
        int raw, expected;
    };
    const Case cases[] = {
        {0, 0},        {1, 1},         {12345, 12345},    {32767, 32767},      {32768, 0},
        {40000, 7232}, {65535, 32767}, {1234567890, 722}, {0x7FFFFFFF, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        script_random({c.raw});
        EXPECT_EQ(random15(), c.expected);
    }
}

TEST_F(RandomTest, NullPutsTheRaceGeneratorBack) {
    script_random({40000});
    set_random_source(nullptr);
    seed_random(7);
    const int first = random15();
    seed_random(7);
    EXPECT_EQ(random15(), first);
    EXPECT_EQ(scripted_random::calls, 0u);
}

// The race's generator against the C library's own rand(), which is glibc's
// on the desktop: the same numbers for the same seed, from the first draw and
// far into the sequence. The seeds cover 0 (seeded as 1), small ones, the
// time-of-day seeds the demo uses, and those at and above 2^31, which glibc
// reads as negative.
TEST(GlibcRandomTest, GivesTheSequenceOfGlibcRandForEverySeed) {
#ifndef __GLIBC__
    GTEST_SKIP() << "the C library's rand() is not glibc's";
#endif
    const unsigned int seeds[] = {0u,          1u,          2u,          7u,
                                  42u,         12345u,      1766700000u, 2147483646u,
                                  2147483647u, 2147483648u, 3000000000u, 4294967295u};
    constexpr int DRAWS = 100000;
    for (unsigned int seed : seeds) {
        SCOPED_TRACE(seed);
        GlibcRandom ours(seed);
        std::srand(seed);
        int first_difference = -1;
        for (int i = 0; i < DRAWS && first_difference < 0; ++i) {
            if (ours.next() != std::rand()) {
                first_difference = i;
            }
        }
        EXPECT_EQ(first_difference, -1);
    }
}

// Seeding again restarts the sequence; seeds 0 and 1 are one sequence, as in
// glibc, and a seed differing in its top bit is another.
TEST(GlibcRandomTest, ReseedingRestartsTheSequence) {
    GlibcRandom random(99);
    const int first = random.next();
    for (int i = 0; i < 1000; ++i) {
        random.next();
    }
    random.seed_with(99);
    EXPECT_EQ(random.next(), first);

    GlibcRandom zero(0);
    GlibcRandom one(1);
    GlibcRandom high(0x80000001u);
    const int from_one = one.next();
    EXPECT_EQ(zero.next(), from_one);
    EXPECT_NE(high.next(), from_one);
}

}  // namespace
