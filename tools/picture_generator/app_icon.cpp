// The icon is laid out in a unit square and painted four times finer than
// asked, then averaged down, so every size is drawn from the same shapes
// rather than scaled from one bitmap.
#include "tools/picture_generator/app_icon.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int supersampling = 4;

constexpr Color grass_light = hex(0x4E9A3A);
constexpr Color grass_dark = hex(0x2F6B27);
constexpr Color infield = hex(0x3C8430);
constexpr Color gravel = hex(0xB9AD98);
constexpr Color track_edge = hex(0xF2EFE8);
constexpr Color start_line = hex(0xFFFFFF);
constexpr Color red_car = hex(0xD62020);
constexpr Color blue_car = hex(0x2050D8);
constexpr Color car_outline = hex(0x1A1A1A);

// The tile, in unit-square coordinates.
constexpr float tile_margin = 0.03f;
constexpr float tile_radius = 0.2f;

// The oval: a straight of half-length `straight` between two half rings,
// centred, with its straights running left to right.
constexpr float straight = 0.17f;
constexpr float outer_radius = 0.3f;
constexpr float inner_radius = 0.15f;
constexpr float edge_width = 0.025f;

// Both cars on the lower straight, the start straight, blue on the inside.
struct IconCar {
    float x, y;
    Color paint;
};
constexpr float car_length = 0.15f;
constexpr float car_width = 0.07f;
constexpr IconCar cars[] = {
    {0.44f, 0.5f + 0.19f, blue_car},
    {0.6f, 0.5f + 0.26f, red_car},
};
constexpr float start_line_x = 0.7f;

// Distance from the oval's centre line (the segment between the two ring
// centres): the oval is every point within a radius of it.
float from_spine(float x, float y, float unit) {
    const Point a{(0.5f - straight) * unit, 0.5f * unit};
    const Point b{(0.5f + straight) * unit, 0.5f * unit};
    return segment_distance(x, y, a, b);
}

}  // namespace

Canvas paint_app_icon(int size) {
    const int big = size * supersampling;
    const float u = static_cast<float>(big);
    Canvas canvas(big, big);

    // Grass tile.
    const float t0 = tile_margin * u, t1 = (1 - tile_margin) * u, r = tile_radius * u;
    canvas.paint_sdf(
        t0, t0, t1, t1,
        [=](float x, float y) { return rounded_rect_distance(x, y, t0, t0, t1, t1, r); },
        [=](float, float y) {
            return mix(grass_light, grass_dark, std::clamp(y / u, 0.0f, 1.0f));
        });

    // Track: a light edge, the gravel inside it, the infield over the middle.
    const float box0 = (0.5f - straight - outer_radius) * u,
                box1 = (0.5f + straight + outer_radius) * u;
    const auto oval = [=](float radius) {
        return [=](float x, float y) { return from_spine(x, y, u) - radius * u; };
    };
    canvas.fill_sdf(box0, box0, box1, box1, oval(outer_radius), track_edge);
    canvas.fill_sdf(box0, box0, box1, box1, oval(outer_radius - edge_width), gravel);
    canvas.fill_sdf(box0, box0, box1, box1, oval(inner_radius), track_edge);
    canvas.fill_sdf(box0, box0, box1, box1, oval(inner_radius - edge_width), infield);

    // Start line across the lower straight.
    const float line_half = 0.012f * u;
    canvas.fill_rect(start_line_x * u - line_half, (0.5f + inner_radius) * u,
                     start_line_x * u + line_half, (0.5f + outer_radius) * u, start_line);

    // The two cars, nose to the right, with a dark rim to part them from the
    // gravel at the smallest sizes.
    for (const IconCar& car : cars) {
        const float x0 = (car.x - car_length / 2) * u, x1 = (car.x + car_length / 2) * u;
        const float y0 = (car.y - car_width / 2) * u, y1 = (car.y + car_width / 2) * u;
        const float rim = 0.01f * u;
        canvas.fill_rounded_rect(x0 - rim, y0 - rim, x1 + rim, y1 + rim, car_width * u / 2 + rim,
                                 car_outline);
        canvas.fill_rounded_rect(x0, y0, x1, y1, car_width * u / 2, car.paint);
    }

    return canvas.resampled(size, size);
}
