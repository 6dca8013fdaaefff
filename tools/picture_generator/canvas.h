// A floating-point RGBA canvas, top row first, with anti-aliased shapes
// drawn from signed distances and an area-averaging resampler.
#pragma once

#include <functional>
#include <vector>

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB to a colour, with an optional alpha.
constexpr Color hex(unsigned rgb, float alpha = 1.0f) {
    return Color{static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                 static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

Color mix(const Color& a, const Color& b, float t);

struct Point {
    float x = 0, y = 0;
};

class Canvas {
public:
    Canvas(int width, int height, Color background = Color{0, 0, 0, 0});

    int width() const { return width_; }
    int height() const { return height_; }

    // Straight (not premultiplied) colour of a pixel.
    Color get(int x, int y) const;
    void set(int x, int y, const Color& c);
    // Source-over of `c` with its alpha scaled by `coverage`.
    void blend(int x, int y, const Color& c, float coverage);

    // Fills every pixel whose centre lies inside the shape given by its signed
    // distance (negative inside, in pixels); the edge pixel gets partial cover.
    // Only the box [x0, x1) x [y0, y1) is visited.
    void fill_sdf(float x0, float y0, float x1, float y1,
                  const std::function<float(float, float)>& distance, const Color& c);
    // Same, with the colour chosen per pixel.
    void paint_sdf(float x0, float y0, float x1, float y1,
                   const std::function<float(float, float)>& distance,
                   const std::function<Color(float, float)>& color);

    void fill_rect(float x0, float y0, float x1, float y1, const Color& c);
    void fill_rounded_rect(float x0, float y0, float x1, float y1, float radius, const Color& c);
    void fill_circle(float cx, float cy, float radius, const Color& c);
    void fill_ring(float cx, float cy, float inner, float outer, const Color& c);
    void fill_polygon(const std::vector<Point>& points, const Color& c);
    void stroke_line(Point a, Point b, float width, const Color& c);
    // Top-to-bottom gradient over a rectangle.
    void vertical_gradient(float x0, float y0, float x1, float y1, const Color& top,
                           const Color& bottom);

    // Area-averaged copy at another size; the aspect ratio may change.
    Canvas resampled(int width, int height) const;

private:
    int width_;
    int height_;
    std::vector<float> pixels_;  // premultiplied RGBA, row-major, top row first
};

// Signed distances, negative inside.
float rounded_rect_distance(float x, float y, float x0, float y0, float x1, float y1, float radius);
float segment_distance(float x, float y, Point a, Point b);
float polygon_distance(float x, float y, const std::vector<Point>& points);
