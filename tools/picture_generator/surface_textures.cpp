// Gravel, grass and stone: noise-built surfaces that repeat seamlessly,
// since the scene tiles each of them many times.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "tools/picture_generator/noise.h"
#include "tools/picture_generator/pictures.h"

namespace {

float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Multiplies brightness by k and clamps each channel, so factors above 1 saturate instead of
// leaving 0..1. Alpha is passed through unchanged.
Color scaled(const Color& c, float k) {
    return Color{std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f),
                 std::clamp(c.b * k, 0.0f, 1.0f), c.a};
}

// The track is drawn half transparent over black, so the gravel is painted
// light enough to read as pale stone after that halving.
constexpr Color gravel_palette[] = {hex(0xD8CFC0), hex(0xC4BBAE), hex(0xE6DED0),
                                    hex(0xB9AC99), hex(0xCFC2AE), hex(0xA9A39B)};
constexpr Color gravel_gap = hex(0x6E655A);
// The chippings use twice this count, so changing it rescales both layers together.
constexpr int gravel_stones_across = 14;
constexpr std::uint32_t gravel_seed = 11;

constexpr Color grass_light = hex(0x4E9A36);
constexpr Color grass_dark = hex(0x3A7F2A);
constexpr int grass_blades = 1400;
constexpr std::uint32_t grass_seed = 23;

constexpr int stone_courses = 4;
constexpr int stone_blocks_per_course = 2;
constexpr float stone_mortar = 2.5f;
constexpr float stone_bevel = 4.0f;
constexpr std::uint32_t stone_seed = 37;

}  // namespace

Canvas paint_gravel(FontSet&, int width, int height) {
    Canvas canvas(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Sampling at pixel centres keeps u and v strictly between 0 and 1: at width 256 they
            // run from about 0.002 to 0.998.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            const float grain = 0.92f + 0.16f * fractal_noise(u, v, 32, 3, gravel_seed + 3);
            // A bed of small dark chippings shows between the pebbles.
            const CellSample chip = cell_noise(u, v, 2 * gravel_stones_across, gravel_seed + 5);
            // Keyed by the cell's id, not by the pixel, so a whole chipping shares one tone.
            const float chip_tone =
                0.75f + 0.3f * lattice_hash(static_cast<int>(chip.cell_id), 2, gravel_seed);
            // Chippings keep full brightness up to a distance of 0.2 from their centre and fall to
            // 60% of it from 0.6 on, which darkens the gaps between them.
            Color c = scaled(gravel_gap, chip_tone * grain *
                                             (1.0f - 0.4f * smoothstep(0.2f, 0.6f, chip.nearest)));
            // Round pebbles of varied size, each a dome lit from the upper left.
            const CellSample cell = cell_noise(u, v, gravel_stones_across, gravel_seed);
            const auto id = static_cast<int>(cell.cell_id);
            // The hashes below use the same id with different second arguments or seeds, so size,
            // colour and tone vary independently from pebble to pebble.
            const float radius = 0.45f + 0.2f * lattice_hash(id, 3, gravel_seed);
            const float r = std::min(cell.nearest / radius, 1.0f);
            // Opaque out to 85% of the radius, then fading to nothing at the rim. Where r was
            // capped at 1 the cover is 0 and the chippings stay visible.
            const float cover = 1.0f - smoothstep(0.85f, 1.0f, r);
            if (cover > 0) {
                const float pick = lattice_hash(id, 0, gravel_seed + 7);
                // The index stays inside the palette only while pick is at least 0 and below 1;
                // with six colours a pick of 0.5 selects entry 3.
                const Color base =
                    gravel_palette[static_cast<int>(pick * std::size(gravel_palette))];
                // Height of a unit dome at this distance from the centre: 1 in the middle, 0.8 at
                // r = 0.6 and 0 at the rim.
                const float nz = std::sqrt(std::max(0.0f, 1.0f - r * r));
                const float nx = cell.dx / radius, ny = cell.dy / radius;
                // The 0.55 is ambient light, the floor for faces turned away. At the centre, where
                // nx and ny are 0, the result is 0.55 + 0.5 * 0.55 = 0.825.
                const float light = 0.55f + 0.5f * std::max(0.0f, 0.55f * nz - 0.45f * (nx + ny));
                const float tone = 0.9f + 0.2f * lattice_hash(id, 1, gravel_seed + 9);
                c = mix(c, scaled(base, light * grain * tone * 1.15f), cover);
            }
            canvas.set(x, y, c);
        }
    }
    return canvas;
}

Canvas paint_grass(FontSet&, int width, int height) {
    Canvas canvas(width, height);
    // Patchy base with two mown stripes per tile.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            // Gives 0 for u up to 0.5 and 1 beyond it, with ramps 0.04 wide just inside the bright
            // half. At u = 0.75 the folded distance is 0.25, so stripe is 1; by u = 1 it is back
            // to 0, matching u = 0 across the tile edge.
            const float stripe =
                smoothstep(0.0f, 0.04f, std::fabs(std::fmod(u + 0.25f, 1.0f) - 0.5f) - 0.25f);
            const float patches = fractal_noise(u, v, 4, 4, grass_seed);
            const float fine = value_noise(u, v, 64, grass_seed + 5);
            // The blend runs from 0.15 to 0.85, so neither stripe reaches a pure palette colour.
            Color c = mix(grass_dark, grass_light, stripe * 0.7f + 0.15f);
            c = scaled(c, 0.8f + 0.4f * patches + 0.1f * (fine - 0.5f));
            canvas.set(x, y, c);
        }
    }
    // Blades: short strokes, drawn at every wrap offset so the tile stays seamless.
    Rng rng(grass_seed);
    for (int i = 0; i < grass_blades; ++i) {
        const float x = rng.uniform() * static_cast<float>(width);
        const float y = rng.uniform() * static_cast<float>(height);
        const float length = rng.range(3.0f, 7.0f);
        const float lean = rng.range(-0.6f, 0.6f);
        const bool bright = rng.uniform() < 0.55f;
        // Just one branch is evaluated, so both kinds of blade take the same number of draws from
        // rng.
        const Color blade =
            bright ? hex(0x7CC454, rng.range(0.25f, 0.5f)) : hex(0x24561A, rng.range(0.25f, 0.5f));
        for (int oy = -1; oy <= 1; ++oy) {
            for (int ox = -1; ox <= 1; ++ox) {
                const Point root{x + static_cast<float>(ox * width),
                                 y + static_cast<float>(oy * height)};
                // y grows downwards, so the tip lies above the root. Lean is a share of the
                // length: 0.5 on a blade 6 pixels long shifts the tip 3 pixels sideways.
                const Point tip{root.x + lean * length, root.y - length};
                // Skips copies wholly outside the canvas, with 2 pixels spare for the stroke's
                // width. As the root is always the lower end, root.y decides for the top border
                // and tip.y for the bottom one.
                if (std::max(root.x, tip.x) < -2 || std::min(root.x, tip.x) > width + 2 ||
                    root.y < -2 || tip.y > height + 2) {
                    continue;
                }
                canvas.stroke_line(root, tip, 1.0f, blade);
            }
        }
    }
    return canvas;
}

Canvas paint_stone(FontSet&, int width, int height) {
    Canvas canvas(width, height);
    // Kept as a fraction, so a height that does not divide by the number of courses is still
    // filled exactly.
    const float course_height = static_cast<float>(height) / stone_courses;
    const float block_width = static_cast<float>(width) / stone_blocks_per_course;
    for (int y = 0; y < height; ++y) {
        const int course = static_cast<int>(static_cast<float>(y) / course_height);
        // Every other course is set half a block over, with a little jitter.
        const float offset = static_cast<float>(course % 2) * block_width / 2 +
                             (lattice_hash(course, 0, stone_seed) - 0.5f) * block_width * 0.2f;
        const float in_course = static_cast<float>(y) + 0.5f - course_height * course;
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            // fmod keeps the sign of its dividend, so width is added to keep the value positive
            // for the largest offset, 0.6 of a block. Width is a whole number of blocks, so this
            // does not move the joints. At width 256 and offset 64, x = 0 gives 192.5 mod 128 =
            // 64.5.
            const float along =
                std::fmod(static_cast<float>(x) + 0.5f - offset + width, block_width);
            // Wraps over the whole tile before dividing, so a block cut by the right border
            // continues at the left with the same index. With the numbers above, x = 0 and x = 255
            // both land in block 1.
            const int block =
                static_cast<int>(std::fmod(static_cast<float>(x) + 0.5f - offset + 2 * width,
                                           static_cast<float>(width)) /
                                 block_width);
            // Distances to the block's four edges, inside the mortar joints.
            const float left = along - stone_mortar / 2;
            const float right = block_width - along - stone_mortar / 2;
            const float top = in_course - stone_mortar / 2;
            const float bottom = course_height - in_course - stone_mortar / 2;
            const float edge = std::min({left, right, top, bottom});
            const float rough = fractal_noise(u, v, 8, 4, stone_seed + 1);
            const float pits = value_noise(u, v, 48, stone_seed + 2);
            float grey;
            // The noise shifts the joint's border a little so that it looks worn: rough at 0.5
            // leaves it in place, 0.9 moves it by 0.6 pixels.
            if (edge + (rough - 0.5f) * 1.5f < 0) {
                grey = 0.34f + 0.1f * pits;
            } else {
                // Hashing course and block gives one tone to the whole block; the noise terms then
                // vary it from pixel to pixel.
                const float tone = 0.5f + 0.24f * lattice_hash(course, block, stone_seed + 3);
                const float stain = fractal_noise(u, v, 2, 3, stone_seed + 4);
                grey =
                    tone * (0.8f + 0.35f * rough) * (0.85f + 0.3f * stain) + 0.08f * (pits - 0.5f);
                // Bevel: top and left faces catch the light, bottom and right fall off.
                if (std::min(top, left) < stone_bevel &&
                    std::min(top, left) <= std::min(bottom, right)) {
                    // Strongest at the edge and gone four pixels in: one pixel from the edge it
                    // adds 0.075. Where both sides are equally near, the lit one wins.
                    grey += 0.10f * (1 - std::min(top, left) / stone_bevel);
                } else if (std::min(bottom, right) < stone_bevel) {
                    grey -= 0.14f * (1 - std::min(bottom, right) / stone_bevel);
                }
            }
            grey = std::clamp(grey, 0.0f, 1.0f);
            canvas.set(x, y, Color{grey, grey, grey, 1});
        }
    }
    return canvas;
}
