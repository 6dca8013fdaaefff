// Capturing what a car draw sends to GL (feedback mode) and reading it in the
// car's own model frame.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "cars/car_models.h"
#include "gfx/gl_api.h"

using Vec3 = std::array<double, 3>;

struct CapturedVertex {
    Vec3 world;
    std::array<float, 4> colour;  // lit colour, as GL computed it
};

// Runs `draw` in feedback mode with the modelview at identity, so the
// vertices come back in the frame the draw starts in (the world frame for the
// entry points). Lighting, if on, gives each vertex its lit colour.
template <typename Draw>
std::vector<CapturedVertex> capture(Draw draw) {
    constexpr double EXTENT = 20;  // world units either way of the origin
    static std::vector<GLfloat> buffer(1 << 21);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-EXTENT, EXTENT, -EXTENT, EXTENT, -EXTENT, EXTENT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    GLint view[4];
    glGetIntegerv(GL_VIEWPORT, view);

    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    std::vector<CapturedVertex> vertices;
    if (used < 0) {
        return vertices;  // overflow: the caller sees no vertices
    }
    constexpr int FLOATS_PER_VERTEX = 7;  // x, y, z, r, g, b, a
    auto take = [&](GLint at) {
        CapturedVertex v;
        const double wx = buffer[at], wy = buffer[at + 1], wz = buffer[at + 2];
        v.world = {((wx - view[0]) / view[2] * 2 - 1) * EXTENT,
                   ((wy - view[1]) / view[3] * 2 - 1) * EXTENT, -(wz * 2 - 1) * EXTENT};
        v.colour = {buffer[at + 3], buffer[at + 4], buffer[at + 5], buffer[at + 6]};
        vertices.push_back(v);
    };
    for (GLint i = 0; i < used;) {
        const auto token = static_cast<GLint>(buffer[i++]);
        int count = 0;
        if (token == GL_POLYGON_TOKEN) {
            count = static_cast<int>(buffer[i++]);
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            count = 2;
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN ||
                   token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
            count = 1;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            ++i;
        }
        for (int k = 0; k < count; ++k, i += FLOATS_PER_VERTEX) {
            take(i);
        }
    }
    return vertices;
}

// Where a car stands: its model origin in the world, and the way it faces.
struct CarFrame {
    Vec3 origin;
    Vec3 forward;  // unit, level

    Vec3 left() const { return {forward[2], 0, -forward[0]}; }

    // World point of a model point (nose along -x, +z the car's left).
    Vec3 world(const Vec3& m) const {
        const Vec3 l = left();
        Vec3 w{};
        for (int i = 0; i < 3; ++i) {
            const double up = i == 1 ? 1 : 0;
            w[i] = origin[i] + CAR_MODEL_SCALE * (-m[0] * forward[i] + m[1] * up + m[2] * l[i]);
        }
        return w;
    }

    // Model point of a world point.
    Vec3 model(const Vec3& w) const {
        const Vec3 d = {w[0] - origin[0], w[1] - origin[1], w[2] - origin[2]};
        const Vec3 l = left();
        return {-(d[0] * forward[0] + d[2] * forward[2]) / CAR_MODEL_SCALE, d[1] / CAR_MODEL_SCALE,
                (d[0] * l[0] + d[2] * l[2]) / CAR_MODEL_SCALE};
    }
};

inline double distance(const Vec3& a, const Vec3& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

inline std::vector<Vec3> in_model_frame(const std::vector<CapturedVertex>& captured,
                                        const CarFrame& frame) {
    std::vector<Vec3> model;
    for (const CapturedVertex& v : captured) {
        model.push_back(frame.model(v.world));
    }
    return model;
}

// One wheel as the feedback shows it: its vertices' positions at two roll
// angles, in model units.
struct CapturedWheel {
    std::vector<Vec3> before, after;

    // The middle of the wheel's vertices (the torus is symmetric about it).
    Vec3 centre() const {
        Vec3 lo = before.front(), hi = before.front();
        for (const Vec3& p : before) {
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::fmin(lo[i], p[i]);
                hi[i] = std::fmax(hi[i], p[i]);
            }
        }
        return {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    }

    // The direction of the wheel's axle: rolling moves every vertex across it.
    Vec3 axle() const {
        Vec3 sum{};
        for (size_t k = 0; k + 1 < before.size(); ++k) {
            const Vec3 a = moved(k), b = moved(k + 1);
            Vec3 n = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                      a[0] * b[1] - a[1] * b[0]};
            const double sign = n[2] < 0 ? -1 : 1;  // all pointing to the car's left
            for (int i = 0; i < 3; ++i) {
                sum[i] += sign * n[i];
            }
        }
        const double len = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
        return {sum[0] / len, sum[1] / len, sum[2] / len};
    }

    // Degrees about +y from straight ahead to where the wheel points; positive
    // towards the car's left.
    double steer() const {
        const Vec3 a = axle();
        return std::atan2(a[0], a[2]) / 0.017453292519943295;
    }

    // Degrees the wheel rolled about its axle between the two captures,
    // positive about +z as drawn (the top moving towards the nose), for an
    // unsteered wheel: one angle per vertex.
    std::vector<double> roll() const {
        const Vec3 c = centre();
        std::vector<double> angles;
        for (size_t k = 0; k < before.size(); ++k) {
            const double ax = before[k][0] - c[0], ay = before[k][1] - c[1];
            const double bx = after[k][0] - c[0], by = after[k][1] - c[1];
            angles.push_back(std::atan2(ax * by - ay * bx, ax * bx + ay * by) /
                             0.017453292519943295);
        }
        return angles;
    }

private:
    Vec3 moved(size_t k) const {
        return {after[k][0] - before[k][0], after[k][1] - before[k][1], after[k][2] - before[k][2]};
    }
};

// Splits two captures of the same draw, made at different wheel rolls, into
// the wheels: the vertices that moved, each given to the nearest of `centres`.
inline std::vector<CapturedWheel> wheels_between(const std::vector<Vec3>& before,
                                                 const std::vector<Vec3>& after,
                                                 const std::vector<Vec3>& centres) {
    std::vector<CapturedWheel> wheels(centres.size());
    if (before.size() != after.size()) {
        return wheels;
    }
    for (size_t k = 0; k < before.size(); ++k) {
        if (distance(before[k], after[k]) < 1e-3) {
            continue;
        }
        size_t nearest = 0;
        for (size_t w = 1; w < centres.size(); ++w) {
            if (distance(before[k], centres[w]) < distance(before[k], centres[nearest])) {
                nearest = w;
            }
        }
        wheels[nearest].before.push_back(before[k]);
        wheels[nearest].after.push_back(after[k]);
    }
    return wheels;
}
