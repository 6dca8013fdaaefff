// Deterministic randomness for the pictures: a small seeded generator and
// tileable value noise and cell noise over the unit square.
#pragma once

#include <cstdint>

// splitmix64: tiny, seedable, and the same sequence on every platform.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // Uniform in [0, 1).
    float uniform();
    float range(float low, float high) { return low + (high - low) * uniform(); }

private:
    std::uint64_t state_;
};

// Uniform in [0, 1) for a lattice point; the same point always gives the same value.
float lattice_hash(int x, int y, std::uint32_t seed);

// Value noise in [0, 1) at (u, v) with `period` lattice cells across the unit
// square, wrapping at its edges so the picture tiles.
float value_noise(float u, float v, int period, std::uint32_t seed);

// Sum of `octaves` value noises, each with twice the cells and half the weight
// of the one before, normalised to [0, 1).
float fractal_noise(float u, float v, int period, int octaves, std::uint32_t seed);

// Cell noise over a `cells` x `cells` grid with one jittered point per cell,
// wrapping like value_noise. Distances are in cell units.
struct CellSample {
    float nearest;          // distance to the closest point
    float second;           // distance to the second closest point
    std::uint32_t cell_id;  // stable id of the closest point's cell
    float dx, dy;           // offset from the closest point to (u, v)
};
CellSample cell_noise(float u, float v, int cells, std::uint32_t seed);
