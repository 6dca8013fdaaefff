#include "sim/random.h"

#include <cstdlib>

namespace {
constexpr int LOW_15_BITS = 0x7FFF;
}

int random15() {
    return std::rand() & LOW_15_BITS;
}
