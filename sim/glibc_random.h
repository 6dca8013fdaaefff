// A random generator that yields glibc's rand() sequence for every seed, so
// that a race seeded alike runs alike on any C library (emscripten's rand()
// is another generator). glibc's default rand() is an additive feedback
// generator over 31 words, r[i] = r[i-31] + r[i-3], seeded by the minimal
// standard generator and then run 310 steps before its first output.
#pragma once

#include <cstdint>

class GlibcRandom {
public:
    explicit GlibcRandom(unsigned int seed = 1) { seed_with(seed); }

    // srand(seed): 0 seeds as 1, as glibc does.
    void seed_with(unsigned int seed);
    // rand(): 0..2^31-1.
    int next();

private:
    static constexpr int DEGREE = 31;
    static constexpr int SEPARATION = 3;
    std::uint32_t state_[DEGREE];
    int front_ = SEPARATION;  // the word that receives the sum
    int rear_ = 0;            // the word added to it
};
