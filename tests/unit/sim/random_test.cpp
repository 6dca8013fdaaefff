#include <cstdlib>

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

TEST_F(RandomTest, NullPutsRandBack) {
    script_random({40000});
    set_random_source(nullptr);
    std::srand(7);
    const int first = std::rand() & 0x7FFF;
    std::srand(7);
    EXPECT_EQ(random15(), first);
    EXPECT_EQ(scripted_random::calls, 0u);
}

}  // namespace
