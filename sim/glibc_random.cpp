#include "sim/glibc_random.h"

namespace {

// The minimal standard generator, 16807 * x mod (2^31 - 1), computed by
// Schrage's method so that no step overflows 32 bits (glibc's own way, which
// also fixes the result for seeds at or above 2^31, read as negative).
constexpr std::int32_t MODULUS = 2147483647;
constexpr std::int32_t MULTIPLIER = 16807;
constexpr std::int32_t QUOTIENT = MODULUS / MULTIPLIER;   // 127773
constexpr std::int32_t REMAINDER = MODULUS % MULTIPLIER;  // 2836

constexpr int WARM_UP_STEPS_PER_WORD = 10;

}  // namespace

void GlibcRandom::seed_with(unsigned int seed) {
    if (seed == 0) {
        seed = 1;
    }
    auto word = static_cast<std::int32_t>(seed);
    state_[0] = static_cast<std::uint32_t>(word);
    for (int i = 1; i < DEGREE; ++i) {
        const std::int64_t hi = word / QUOTIENT;
        const std::int64_t lo = word % QUOTIENT;
        word = static_cast<std::int32_t>(MULTIPLIER * lo - REMAINDER * hi);
        if (word < 0) {
            word += MODULUS;
        }
        state_[i] = static_cast<std::uint32_t>(word);
    }
    front_ = SEPARATION;
    rear_ = 0;
    for (int i = 0; i < DEGREE * WARM_UP_STEPS_PER_WORD; ++i) {
        next();
    }
}

int GlibcRandom::next() {
    state_[front_] += state_[rear_];
    const std::uint32_t sum = state_[front_];
    front_ = (front_ + 1) % DEGREE;
    rear_ = (rear_ + 1) % DEGREE;
    // The lowest bit is the least random: it is dropped.
    return static_cast<int>(sum >> 1);
}
