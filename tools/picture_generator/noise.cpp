// Noise for the natural textures. Every lattice index is taken modulo its
// period, so each texture repeats without a seam under GL_REPEAT.
#include "tools/picture_generator/noise.h"

#include <cmath>

// Each call steps the state by an odd constant, with wrap-around, and returns a scrambled copy;
// the state itself stays a plain counter, so any seed works, zero included.
std::uint64_t Rng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 24 bits, as many as a float holds exactly, so the largest result is (2^24 - 1) /
// 2^24 and never rounds up to 1.
float Rng::uniform() {
    return static_cast<float>(next() >> 40) / static_cast<float>(1 << 24);
}

// Unsigned arithmetic keeps overflow and negative coordinates well defined. Point (0, 0) with seed
// 0 hashes to exactly 0.
float lattice_hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^
                      static_cast<std::uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) / static_cast<float>(1 << 24);
}

namespace {

// C++ remainders take the sign of the dividend, so -1 with period 8 gives -1 and is lifted to 7.
// The period must be positive.
int wrap(int i, int period) {
    const int m = i % period;
    return m < 0 ? m + period : m;
}

// Eases with zero slope at 0 and 1, which hides creases along the lattice lines.
float smooth(float t) {
    return t * t * (3 - 2 * t);
}

}  // namespace

float value_noise(float u, float v, int period, std::uint32_t seed) {
    const float x = u * static_cast<float>(period);
    const float y = v * static_cast<float>(period);
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    const float fx = smooth(x - static_cast<float>(ix));
    const float fy = smooth(y - static_cast<float>(iy));
    // With period 8 and u = 0.95, x is 7.6, so column 7 blends towards column 8, which wraps to
    // column 0; that closes the seam.
    const int x0 = wrap(ix, period), x1 = wrap(ix + 1, period);
    const int y0 = wrap(iy, period), y1 = wrap(iy + 1, period);
    const float top = lattice_hash(x0, y0, seed) * (1 - fx) + lattice_hash(x1, y0, seed) * fx;
    const float bottom = lattice_hash(x0, y1, seed) * (1 - fx) + lattice_hash(x1, y1, seed) * fx;
    return top * (1 - fy) + bottom * fy;
}

float fractal_noise(float u, float v, int period, int octaves, std::uint32_t seed) {
    float sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        // A separate seed per octave keeps the layers from repeating one pattern. `octaves` must
        // be at least 1, or the final division is 0 / 0.
        sum += weight * value_noise(u, v, period << i, seed + static_cast<std::uint32_t>(i));
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

CellSample cell_noise(float u, float v, int cells, std::uint32_t seed) {
    const float x = u * static_cast<float>(cells);
    const float y = v * static_cast<float>(cells);
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    CellSample best{1e9f, 1e9f, 0, 0, 0};
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const int cx = wrap(ix + i, cells);
            const int cy = wrap(iy + j, cells);
            // The hash takes the wrapped cell but the position keeps the unwrapped one, so
            // distances stay right across the edge. The second seed stops both offsets being
            // equal, which would put every point on its cell's diagonal.
            const float px = static_cast<float>(ix + i) + lattice_hash(cx, cy, seed);
            const float py = static_cast<float>(iy + j) + lattice_hash(cx, cy, seed + 1);
            const float d = std::hypot(x - px, y - py);
            if (d < best.nearest) {
                // The old nearest must move down before it is overwritten: after 0.6, a distance
                // of 0.4 leaves nearest 0.4 and second 0.6.
                best.second = best.nearest;
                best.nearest = d;
                best.cell_id = static_cast<std::uint32_t>(cy * cells + cx);
                best.dx = x - px;
                best.dy = y - py;
            } else if (d < best.second) {
                best.second = d;
            }
        }
    }
    return best;
}
