// The logo panels, sign boards and banners. Each is laid out on a canvas
// with square pixels in the shape it has in the scene, four or more times
// finer than the texture, then averaged down to the texture's size: that
// both smooths the edges and undoes the stretch of a non-square texture.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/picture_generator/pictures.h"

namespace {

constexpr float pi = 3.14159265f;
constexpr int supersampling = 4;

// Width over height of each picture as the scene shows it.
constexpr float logo_panel_aspect = 3.0f;     // 3 wide, 1 high on the front wall
constexpr float dorvane_board_aspect = 2.0f;  // 2 wide, 1 high
constexpr float vok_board_aspect = 1.0f;      // 2 wide, 2 high
// The same picture hangs over the track (4 x 1) and spins on the roof
// (1.5 x 1); the geometric mean of the two stretches each equally.
constexpr float dravelle_banner_aspect = 2.45f;
constexpr float grandstand_banner_aspect = 2.0f;  // 4 wide, 2 high

constexpr Color white = hex(0xFFFFFF);
constexpr Color black = hex(0x111111);

constexpr Color duvidov_navy = hex(0x13285A);
constexpr Color duvidov_deep = hex(0x0A1634);
constexpr Color duvidov_gold = hex(0xE8B73A);
constexpr Color duvidov_red = hex(0xD42A2F);

constexpr Color vok_orange = hex(0xF68B1F);
constexpr Color vok_amber = hex(0xFFB347);
constexpr Color vok_black = hex(0x1A1A1A);

constexpr Color dorvane_green = hex(0x0E4F35);
constexpr Color dorvane_deep = hex(0x08301F);
constexpr Color dorvane_yellow = hex(0xFFD43B);

constexpr Color dravelle_red = hex(0xC4141F);
constexpr Color dravelle_maroon = hex(0x5E0910);
constexpr Color dravelle_gold = hex(0xF4C542);
constexpr Color dravelle_blue = hex(0x15306B);

constexpr float sporty_slant = 0.2f;

// `style` shrunk, if need be, so the text's ink fits the box.
TextStyle fitted(Font& font, const std::string& text, TextStyle style, float max_width,
                 float max_height) {
    for (int pass = 0; pass < 2; ++pass) {
        const TextExtent e = font.measure(text, style);
        const float k = std::min({1.0f, max_width / e.width(), max_height / e.height()});
        style.size *= k;
        style.tracking *= k;
    }
    return style;
}

struct Box {
    float x0, y0, x1, y1;
    float cx() const { return (x0 + x1) / 2; }
    float cy() const { return (y0 + y1) / 2; }
    // The same columns between two heights.
    Box band(float top, float bottom) const { return Box{x0, top, x1, bottom}; }
};

// Centres the text in the box, shrinking it first if it would not fit.
void draw_fitted(Font& font, Canvas& c, const Box& box, const std::string& text,
                 const TextStyle& style, const Color& color) {
    font.draw_centered(c, box.cx(), box.cy(), text,
                       fitted(font, text, style, box.x1 - box.x0, box.y1 - box.y0), color);
}

// Lays out on a square-pixel canvas of `aspect` and returns it at the texture size.
template <typename Layout>
Canvas design(int width, int height, float aspect, Layout layout) {
    const int design_height = height * supersampling;
    const int design_width = static_cast<int>(std::lround(design_height * aspect));
    Canvas canvas(design_width, design_height);
    layout(canvas, static_cast<float>(design_width), static_cast<float>(design_height));
    return canvas.resampled(width, height);
}

std::vector<Point> regular_polygon(float cx, float cy, float radius, int sides, float turn) {
    std::vector<Point> points;
    for (int i = 0; i < sides; ++i) {
        const float a = turn + 2 * pi * static_cast<float>(i) / static_cast<float>(sides);
        points.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    return points;
}

// An oil drop, point up, `size` high.
std::vector<Point> drop(float cx, float cy, float size) {
    std::vector<Point> points;
    constexpr int steps = 96;
    for (int i = 0; i < steps; ++i) {
        const float t = 2 * pi * static_cast<float>(i) / steps;
        points.push_back(
            {cx + 0.42f * size * std::sin(t) * std::sin(t / 2), cy - 0.5f * size * std::cos(t)});
    }
    return points;
}

// The Vok mark: a hexagon with a chevron cut into it.
void vok_mark(Canvas& c, float cx, float cy, float radius, const Color& hexagon,
              const Color& chevron) {
    c.fill_polygon(regular_polygon(cx, cy, radius, 6, 0), hexagon);
    const float r = radius;
    c.fill_polygon({{cx - 0.55f * r, cy - 0.45f * r},
                    {cx - 0.27f * r, cy - 0.45f * r},
                    {cx, cy + 0.12f * r},
                    {cx + 0.27f * r, cy - 0.45f * r},
                    {cx + 0.55f * r, cy - 0.45f * r},
                    {cx + 0.12f * r, cy + 0.5f * r},
                    {cx - 0.12f * r, cy + 0.5f * r}},
                   chevron);
}

void checkers(Canvas& c, float x0, float y0, float x1, float y1, int columns, int rows,
              const Color& dark, const Color& light) {
    c.fill_rect(x0, y0, x1, y1, light);
    const float w = (x1 - x0) / static_cast<float>(columns);
    const float h = (y1 - y0) / static_cast<float>(rows);
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            if ((i + j) % 2 == 0) {
                c.fill_rect(x0 + w * i, y0 + h * j, x0 + w * (i + 1), y0 + h * (j + 1), dark);
            }
        }
    }
}

// A racing tyre seen from the side: tread blocks round a black wall and a rim.
void tyre(Canvas& c, float cx, float cy, float radius, const Color& rim) {
    constexpr int tread_blocks = 18;
    for (int i = 0; i < tread_blocks; ++i) {
        const float a = 2 * pi * static_cast<float>(i) / tread_blocks;
        const float a0 = a - 0.09f, a1 = a + 0.09f;
        const float r0 = radius * 0.9f, r1 = radius;
        c.fill_polygon({{cx + r0 * std::cos(a0), cy + r0 * std::sin(a0)},
                        {cx + r1 * std::cos(a0), cy + r1 * std::sin(a0)},
                        {cx + r1 * std::cos(a1), cy + r1 * std::sin(a1)},
                        {cx + r0 * std::cos(a1), cy + r0 * std::sin(a1)}},
                       black);
    }
    c.fill_circle(cx, cy, radius * 0.92f, black);
    c.fill_ring(cx, cy, radius * 0.72f, radius * 0.75f, hex(0x3A3A3A));
    c.fill_circle(cx, cy, radius * 0.52f, rim);
    c.fill_circle(cx, cy, radius * 0.44f, hex(0x9AA0A6));
    for (int i = 0; i < 5; ++i) {
        const float a = 2 * pi * static_cast<float>(i) / 5 - pi / 2;
        c.stroke_line({cx, cy},
                      {cx + 0.42f * radius * std::cos(a), cy + 0.42f * radius * std::sin(a)},
                      radius * 0.12f, rim);
    }
    c.fill_circle(cx, cy, radius * 0.13f, rim);
    c.fill_circle(cx, cy, radius * 0.06f, hex(0x555B61));
}

}  // namespace

Canvas paint_duvidov_panel(FontSet& fonts, int width, int height) {
    return design(width, height, logo_panel_aspect, [&fonts](Canvas& c, float w, float h) {
        c.vertical_gradient(0, 0, w, h, duvidov_navy, duvidov_deep);
        const float inset = 0.05f * h;
        c.fill_rounded_rect(inset, inset, w - inset, h - inset, 0.08f * h, duvidov_gold);
        c.vertical_gradient(inset + 0.025f * h, inset + 0.025f * h, w - inset - 0.025f * h,
                            h - inset - 0.025f * h, duvidov_navy, duvidov_deep);
        // Emblem: a gold drop on a red disc.
        const float ex = 0.55f * h, ey = 0.5f * h;
        c.fill_circle(ex, ey, 0.34f * h, duvidov_gold);
        c.fill_circle(ex, ey, 0.31f * h, duvidov_red);
        c.fill_polygon(drop(ex, ey + 0.015f * h, 0.42f * h), duvidov_gold);
        c.fill_circle(ex - 0.045f * h, ey + 0.06f * h, 0.035f * h, hex(0xFFF1C4));
        // Wordmark over a gold rule and the tagline.
        const Box text{1.0f * h, 0, w - inset - 0.1f * h, h};
        draw_fitted(fonts.bold, c, text.band(0.22f * h, 0.58f * h), "DUVIDOV",
                    {0.4f * h, sporty_slant, 0.03f * h}, white);
        c.fill_rect(text.x0, 0.64f * h, text.x1, 0.655f * h, duvidov_gold);
        draw_fitted(fonts.regular, c, text.band(0.71f * h, 0.83f * h), "MOTOR OILS  ·  LUBRICANTS",
                    {0.11f * h, 0, 0.02f * h}, duvidov_gold);
    });
}

Canvas paint_vok_panel(FontSet& fonts, int width, int height) {
    return design(width, height, logo_panel_aspect, [&fonts](Canvas& c, float w, float h) {
        c.vertical_gradient(0, 0, w, h, vok_amber, vok_orange);
        // A black wedge on the right carries the tagline, split off by a thin stripe.
        const float wedge = 0.7f * w, lean = 0.35f * h;
        c.fill_polygon({{wedge, 0}, {w, 0}, {w, h}, {wedge - lean, h}}, vok_black);
        c.fill_polygon({{wedge - 0.06f * h, 0},
                        {wedge - 0.03f * h, 0},
                        {wedge - 0.03f * h - lean, h},
                        {wedge - 0.06f * h - lean, h}},
                       vok_black);
        vok_mark(c, 0.45f * h, 0.5f * h, 0.31f * h, vok_black, vok_orange);
        draw_fitted(fonts.bold, c, Box{0.85f * h, 0.2f * h, wedge - lean - 0.08f * h, 0.8f * h},
                    "VOK", {0.7f * h, sporty_slant, 0.02f * h}, vok_black);
        const Box tag{wedge - 0.05f * h, 0, w - 0.12f * h, h};
        const TextStyle style = fitted(fonts.bold, "RACING", {0.24f * h, sporty_slant, 0.03f * h},
                                       tag.x1 - tag.x0, 0.24f * h);
        fonts.bold.draw_centered(c, tag.cx(), 0.33f * h, "RACING", style, vok_orange);
        fonts.bold.draw_centered(c, tag.cx(), 0.67f * h, "FUELS", style, white);
    });
}

Canvas paint_dorvane_board(FontSet& fonts, int width, int height) {
    // Transparent round the poster, so the white board itself frames it.
    return design(width, height, dorvane_board_aspect, [&fonts](Canvas& c, float w, float h) {
        const float m = 0.06f * h;
        c.fill_rounded_rect(m, m, w - m, h - m, 0.12f * h, dorvane_yellow);
        c.paint_sdf(
            0, 0, w, h,
            [=](float x, float y) {
                return rounded_rect_distance(x, y, m + 0.03f * h, m + 0.03f * h, w - m - 0.03f * h,
                                             h - m - 0.03f * h, 0.1f * h);
            },
            [=](float, float y) { return mix(dorvane_green, dorvane_deep, y / h); });
        tyre(c, 0.4f * h, 0.5f * h, 0.26f * h, dorvane_yellow);
        const Box text{0.74f * h, 0, w - m - 0.08f * h, h};
        draw_fitted(fonts.bold, c, text.band(0.2f * h, 0.52f * h), "DORVANE",
                    {0.27f * h, sporty_slant, 0.01f * h}, dorvane_yellow);
        draw_fitted(fonts.bold, c, text.band(0.6f * h, 0.76f * h), "TYRES",
                    {0.13f * h, 0, 0.06f * h}, white);
    });
}

Canvas paint_vok_board(FontSet& fonts, int width, int height) {
    return design(width, height, vok_board_aspect, [&fonts](Canvas& c, float w, float h) {
        const float m = 0.05f * h;
        c.fill_rounded_rect(m, m, w - m, h - m, 0.08f * h, vok_black);
        c.paint_sdf(
            0, 0, w, h,
            [=](float x, float y) {
                return rounded_rect_distance(x, y, m + 0.025f * h, m + 0.025f * h,
                                             w - m - 0.025f * h, 0.7f * h, 0.06f * h);
            },
            [=](float, float y) { return mix(vok_amber, vok_orange, y / (0.7f * h)); });
        vok_mark(c, 0.5f * w, 0.26f * h, 0.16f * h, vok_black, vok_orange);
        const Box inner{m + 0.08f * h, 0, w - m - 0.08f * h, h};
        draw_fitted(fonts.bold, c, inner.band(0.45f * h, 0.66f * h), "VOK",
                    {0.3f * h, sporty_slant, 0.01f * h}, vok_black);
        draw_fitted(fonts.bold, c, inner.band(0.74f * h, 0.82f * h), "RACING FUELS",
                    {0.085f * h, sporty_slant, 0.005f * h}, vok_orange);
        draw_fitted(fonts.regular, c, inner.band(0.85f * h, 0.91f * h), "fuel for the final lap",
                    {0.06f * h, 0, 0.003f * h}, white);
    });
}

Canvas paint_dravelle_banner(FontSet& fonts, int width, int height) {
    return design(width, height, dravelle_banner_aspect, [&fonts](Canvas& c, float w, float h) {
        c.vertical_gradient(0, 0, w, h, dravelle_red, dravelle_maroon);
        // Chequered ends and gold rules top and bottom.
        const float flag = 0.28f * h;
        checkers(c, 0, 0, flag, h, 2, 7, black, white);
        checkers(c, w - flag, 0, w, h, 2, 7, black, white);
        c.fill_rect(flag, 0.07f * h, w - flag, 0.1f * h, dravelle_gold);
        c.fill_rect(flag, 0.9f * h, w - flag, 0.93f * h, dravelle_gold);
        const Box text{flag + 0.08f * h, 0, w - flag - 0.08f * h, h};
        const TextStyle name = fitted(fonts.bold, "DRAVELLE", {0.44f * h, sporty_slant, 0.02f * h},
                                      text.x1 - text.x0, 0.42f * h);
        fonts.bold.draw_centered_outlined(c, text.cx(), 0.45f * h, "DRAVELLE", name, white,
                                          0.025f * h, dravelle_maroon);
        draw_fitted(fonts.bold, c, text.band(0.7f * h, 0.83f * h), "RACEWAY",
                    {0.14f * h, 0, 0.09f * h}, dravelle_gold);
    });
}

Canvas paint_grandstand_banner(FontSet& fonts, int width, int height) {
    return design(width, height, grandstand_banner_aspect, [&fonts](Canvas& c, float w, float h) {
        c.vertical_gradient(0, 0, w, h, hex(0xFFFFFF), hex(0xD6E4F5));
        c.fill_rect(0, 0, w, 0.07f * h, dravelle_blue);
        // The lower edge hides behind the grandstands, so only the flag band goes there.
        checkers(c, 0, 0.8f * h, w, h, 32, 4, black, white);
        c.fill_rect(0, 0.77f * h, w, 0.8f * h, dravelle_red);
        const Box text{0.06f * w, 0, 0.94f * w, h};
        draw_fitted(fonts.bold, c, text.band(0.14f * h, 0.46f * h), "DRAVELLE",
                    {0.3f * h, sporty_slant, 0.015f * h}, dravelle_blue);
        draw_fitted(fonts.bold, c, text.band(0.5f * h, 0.66f * h), "GRAND PRIX",
                    {0.17f * h, sporty_slant, 0.04f * h}, dravelle_red);
    });
}
