// Canvas drawing: every shape is a signed distance, so one coverage rule
// gives all of them the same one-pixel anti-aliased edge.
#include "tools/picture_generator/canvas.h"

#include <algorithm>
#include <cmath>

// Straight linear steps in each channel, alpha included: t = 0 gives a, t = 1 gives b. t is not
// clamped here, so callers keep it within 0 to 1.
Color mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                 a.a + (b.a - a.a) * t};
}

Canvas::Canvas(int width, int height, Color background)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            set(x, y, background);
        }
    }
}

// Undoes the premultiplication that set and blend store. A pixel with no alpha has no colour to
// recover, and the early return also avoids dividing by zero.
Color Canvas::get(int x, int y) const {
    const float* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    if (p[3] <= 0.0f) {
        return Color{0, 0, 0, 0};
    }
    return Color{p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

// Replaces the pixel rather than blending, and stores colour multiplied by alpha. Unlike blend it
// checks no bounds, so x and y must lie inside the canvas.
void Canvas::set(int x, int y, const Color& c) {
    float* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = c.r * c.a;
    p[1] = c.g * c.a;
    p[2] = c.b * c.a;
    p[3] = c.a;
}

// Source-over on premultiplied values; pixels outside the canvas are ignored. Opaque white at
// coverage 0.25 over opaque black leaves 0.25 in each colour channel and alpha 1.
void Canvas::blend(int x, int y, const Color& c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    float* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void Canvas::paint_sdf(float x0, float y0, float x1, float y1,
                       const std::function<float(float, float)>& distance,
                       const std::function<Color(float, float)>& color) {
    // The box is widened because an edge reaches half a pixel past the shape, then cut to the
    // canvas. The shape must lie within the box given, or it is cropped.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(width_, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(height_, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y < iy1; ++y) {
        for (int x = ix0; x < ix1; ++x) {
            const float cx = static_cast<float>(x) + 0.5f;
            const float cy = static_cast<float>(y) + 0.5f;
            // Distances are in pixels, negative inside, and taken at the pixel centre. A centre on
            // the edge gets 0.5, one half a pixel or more inside gets 1, and one half a pixel or
            // more outside gets 0.
            const float coverage = std::clamp(0.5f - distance(cx, cy), 0.0f, 1.0f);
            if (coverage > 0.0f) {
                blend(x, y, color(cx, cy), coverage);
            }
        }
    }
}

void Canvas::fill_sdf(float x0, float y0, float x1, float y1,
                      const std::function<float(float, float)>& distance, const Color& c) {
    paint_sdf(x0, y0, x1, y1, distance, [&c](float, float) { return c; });
}

void Canvas::fill_rect(float x0, float y0, float x1, float y1, const Color& c) {
    fill_rounded_rect(x0, y0, x1, y1, 0.0f, c);
}

void Canvas::fill_rounded_rect(float x0, float y0, float x1, float y1, float radius,
                               const Color& c) {
    fill_sdf(
        x0, y0, x1, y1,
        [=](float x, float y) { return rounded_rect_distance(x, y, x0, y0, x1, y1, radius); }, c);
}

void Canvas::fill_circle(float cx, float cy, float radius, const Color& c) {
    fill_sdf(
        cx - radius, cy - radius, cx + radius, cy + radius,
        [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; }, c);
}

// The distance to the circle midway between the radii, less half the thickness. With radii 3 and
// 5, a point 3.5 from the centre gives |3.5 - 4| - 1 = -0.5, which is inside.
void Canvas::fill_ring(float cx, float cy, float inner, float outer, const Color& c) {
    const float middle = (inner + outer) / 2;
    const float half = (outer - inner) / 2;
    fill_sdf(
        cx - outer, cy - outer, cx + outer, cy + outer,
        [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - middle) - half; }, c);
}

// Needs at least one point, since the bounding box starts from the first.
void Canvas::fill_polygon(const std::vector<Point>& points, const Color& c) {
    float x0 = points[0].x, x1 = points[0].x, y0 = points[0].y, y1 = points[0].y;
    for (const Point& p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    fill_sdf(
        x0, y0, x1, y1, [&points](float x, float y) { return polygon_distance(x, y, points); }, c);
}

// Every point within half the width of the segment is painted, so the ends come out round and
// reach h past a and b; the box is grown to match.
void Canvas::stroke_line(Point a, Point b, float width, const Color& c) {
    const float h = width / 2;
    fill_sdf(
        std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h,
        std::max(a.y, b.y) + h, [=](float x, float y) { return segment_distance(x, y, a, b) - h; },
        c);
}

void Canvas::vertical_gradient(float x0, float y0, float x1, float y1, const Color& top,
                               const Color& bottom) {
    paint_sdf(
        x0, y0, x1, y1,
        [=](float x, float y) { return rounded_rect_distance(x, y, x0, y0, x1, y1, 0.0f); },
        [=](float, float y) {
            // Edge pixels can have centres just outside the rectangle; the clamp gives them the
            // end colours.
            return mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f));
        });
}

namespace {

// One separable pass of box filtering: `count` output samples from `source`
// samples spaced `stride` floats apart, four floats each.
void resample_line(const float* source, int source_count, std::size_t source_stride, float* dest,
                   int dest_count, std::size_t dest_stride) {
    // Source samples per output sample, and also the sum of the weights of each output. Going from
    // 3 samples to 2 the scale is 1.5: output 0 takes all of sample 0 and half of sample 1, then
    // divides by 1.5.
    const double scale = static_cast<double>(source_count) / dest_count;
    for (int i = 0; i < dest_count; ++i) {
        const double begin = i * scale;
        const double end = (i + 1) * scale;
        double sum[4] = {0, 0, 0, 0};
        // The test against source_count keeps a rounded-up end from reading past the last sample.
        for (int s = static_cast<int>(begin); s < source_count && s < end; ++s) {
            const double weight = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            for (int k = 0; k < 4; ++k) {
                sum[k] += weight * source[s * source_stride + k];
            }
        }
        for (int k = 0; k < 4; ++k) {
            dest[i * dest_stride + k] = static_cast<float>(sum[k] / scale);
        }
    }
}

}  // namespace

// Averages along the rows into a canvas of the new width and old height, then down its columns.
// Working on the premultiplied floats directly keeps transparent pixels from tinting their
// neighbours' colour.
Canvas Canvas::resampled(int width, int height) const {
    Canvas wide(width, height_);
    for (int y = 0; y < height_; ++y) {
        resample_line(&pixels_[static_cast<std::size_t>(y) * width_ * 4], width_, 4,
                      &wide.pixels_[static_cast<std::size_t>(y) * width * 4], width, 4);
    }
    Canvas result(width, height);
    // Floats from one pixel to the one below it; both canvases in the second pass have the new
    // width, so one stride serves both.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int x = 0; x < width; ++x) {
        resample_line(&wide.pixels_[static_cast<std::size_t>(x) * 4], height_, row,
                      &result.pixels_[static_cast<std::size_t>(x) * 4], height, row);
    }
    return result;
}

// Measures from an inner box shrunk by the radius, then takes the radius off. For a box from 0 to
// 10 with radius 2, the corner point (10, 10) has qx = qy = 2, so the result is 2.83 - 2 = 0.83,
// outside the rounding. The min term supplies the negative depth within the inner box.
float rounded_rect_distance(float x, float y, float x0, float y0, float x1, float y1,
                            float radius) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float qx = std::fabs(x - cx) - ((x1 - x0) / 2 - radius);
    const float qy = std::fabs(y - cy) - ((y1 - y0) / 2 - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float segment_distance(float x, float y, Point a, Point b) {
    const float px = x - a.x, py = y - a.y;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    // t is the nearest point's place along the segment, held to its ends. When a and b coincide it
    // is 0, leaving the distance to a.
    const float t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - dx * t, py - dy * t);
}

float polygon_distance(float x, float y, const std::vector<Point>& points) {
    float nearest = 1e30f;
    bool inside = false;
    const std::size_t n = points.size();
    // j trails i and starts at the last point, so the outline closes without repeating its first
    // point.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point& a = points[i];
        const Point& b = points[j];
        nearest = std::min(nearest, segment_distance(x, y, a, b));
        // Each edge crossed by a ray towards larger x flips the side, the even-odd rule. Comparing
        // with > at both ends counts a shared vertex once, and rejects level edges before the
        // division by b.y - a.y.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside ? -nearest : nearest;
}
