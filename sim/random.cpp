/*
 * Draws pass through a replaceable function pointer and keep their low 15 bits; reseeding acts on
 * the race generator even while another source is set.
 */
#include "sim/random.h"

#include "sim/glibc_random.h"

namespace {

constexpr int LOW_15_BITS = 0x7FFF;

GlibcRandom race_generator;

int race_rand() {
    return race_generator.next();
}

RandomSource raw_random = race_rand;

}  // namespace

void seed_random(unsigned int seed) {
    race_generator.seed_with(seed);
}

int random15() {
    return raw_random() & LOW_15_BITS;
}

void set_random_source(RandomSource source) {
    raw_random = source != nullptr ? source : race_rand;
}
