#include "sim/random.h"

#include <cstdlib>

namespace {

constexpr int LOW_15_BITS = 0x7FFF;

int standard_rand() {
    return std::rand();
}

RandomSource raw_random = standard_rand;

}  // namespace

int random15() {
    return raw_random() & LOW_15_BITS;
}

void set_random_source(RandomSource source) {
    raw_random = source != nullptr ? source : standard_rand;
}
