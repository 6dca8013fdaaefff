// Plane geometry for checking the car outlines: points seen along a view
// direction, areas, and which points a set of triangles covers.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cars/car_geometry.h"

struct Flat {
    double u, v;
};

// Coordinates in the plane across `view`, oriented so that counterclockwise
// in (u, v) is counterclockwise seen from the tip of `view`.
class ViewPlane {
public:
    explicit ViewPlane(Vertex view) {
        const double len = std::sqrt(view.x * view.x + view.y * view.y + view.z * view.z);
        n_[0] = view.x / len;
        n_[1] = view.y / len;
        n_[2] = view.z / len;
        // Any direction not along the view gives the first axis.
        double a[3] = {1, 0, 0};
        if (std::fabs(n_[0]) > 0.9) {
            a[0] = 0;
            a[1] = 1;
        }
        cross(n_, a, v_);
        normalise(v_);
        cross(v_, n_, u_);
    }

    Flat flat(Vertex p) const {
        return {u_[0] * p.x + u_[1] * p.y + u_[2] * p.z, v_[0] * p.x + v_[1] * p.y + v_[2] * p.z};
    }

private:
    static void cross(const double a[3], const double b[3], double out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    }
    static void normalise(double a[3]) {
        const double len = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        for (int i = 0; i < 3; ++i) {
            a[i] /= len;
        }
    }
    double n_[3], u_[3], v_[3];
};

inline double cross2(Flat o, Flat a, Flat b) {
    return (a.u - o.u) * (b.v - o.v) - (a.v - o.v) * (b.u - o.u);
}

inline std::vector<Flat> flatten(const std::vector<Vertex>& points, const ViewPlane& plane) {
    std::vector<Flat> flat;
    for (const Vertex& p : points) {
        flat.push_back(plane.flat(p));
    }
    return flat;
}

// Signed area enclosed by a closed outline (counterclockwise positive).
inline double signed_area(const std::vector<Flat>& outline) {
    double twice = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Flat& a = outline[i];
        const Flat& b = outline[(i + 1) % outline.size()];
        twice += a.u * b.v - b.u * a.v;
    }
    return twice / 2;
}

// Even-odd test: the point is inside if a ray from it crosses the outline an
// odd number of times.
inline bool inside_outline(Flat p, const std::vector<Flat>& outline) {
    bool inside = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Flat& a = outline[i];
        const Flat& b = outline[j];
        if ((a.v > p.v) != (b.v > p.v)) {
            const double u = a.u + (p.v - a.v) * (b.u - a.u) / (b.v - a.v);
            if (p.u < u) {
                inside = !inside;
            }
        }
    }
    return inside;
}

// Strictly inside triangle abc, either winding.
inline bool inside_triangle(Flat p, Flat a, Flat b, Flat c) {
    const double d1 = cross2(a, b, p), d2 = cross2(b, c, p), d3 = cross2(c, a, p);
    return (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
}

// The triangles a GL_POLYGON draws: a fan from its first vertex.
inline std::vector<Vertex> fan_triangles(const std::vector<Vertex>& polygon) {
    std::vector<Vertex> triangles;
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        triangles.push_back(polygon[0]);
        triangles.push_back(polygon[i]);
        triangles.push_back(polygon[i + 1]);
    }
    return triangles;
}

inline std::vector<Vertex> positions(const ShadedVertex* v, int count, float side = LEFT_SIDE) {
    std::vector<Vertex> out;
    for (int i = 0; i < count; ++i) {
        out.push_back({v[i].position.x, v[i].position.y, side * v[i].position.z});
    }
    return out;
}

inline std::vector<Vertex> positions(const std::vector<ShadedVertex>& v, float side = LEFT_SIDE) {
    return positions(v.data(), static_cast<int>(v.size()), side);
}

inline std::vector<Vertex> positions(const Vertex* v, int count, float side = LEFT_SIDE) {
    std::vector<Vertex> out;
    for (int i = 0; i < count; ++i) {
        out.push_back({v[i].x, v[i].y, side * v[i].z});
    }
    return out;
}

template <typename T, int N>
std::vector<Vertex> positions(const T (&v)[N], float side = LEFT_SIDE) {
    return positions(v, N, side);
}

inline std::vector<Vertex> positions(const TexturedVertex* v, int count) {
    std::vector<Vertex> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(v[i].position);
    }
    return out;
}

inline void append(std::vector<Vertex>& to, const std::vector<Vertex>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Whether any of the triangles (three points each) covers `p` in the plane.
inline bool covered(Vertex p, const std::vector<Vertex>& triangles, const ViewPlane& plane) {
    const Flat f = plane.flat(p);
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        if (inside_triangle(f, plane.flat(triangles[i]), plane.flat(triangles[i + 1]),
                            plane.flat(triangles[i + 2]))) {
            return true;
        }
    }
    return false;
}

// The triangles cover the outline exactly, seen along `view`: their areas add
// up to the outline's and each lies inside it.
inline void expect_exact_cover(const std::vector<Vertex>& outline_points, Vertex view,
                               const std::vector<Vertex>& triangles) {
    const ViewPlane plane(view);
    const std::vector<Flat> outline = flatten(outline_points, plane);
    ASSERT_FALSE(triangles.empty());
    ASSERT_EQ(triangles.size() % 3, 0u);
    double area = 0;
    for (size_t i = 0; i < triangles.size(); i += 3) {
        const Flat a = plane.flat(triangles[i]), b = plane.flat(triangles[i + 1]),
                   c = plane.flat(triangles[i + 2]);
        const double twice = cross2(a, b, c);
        area += std::fabs(twice) / 2;
        if (std::fabs(twice) > 1e-6) {
            const Flat centre = {(a.u + b.u + c.u) / 3, (a.v + b.v + c.v) / 3};
            EXPECT_TRUE(inside_outline(centre, outline)) << "triangle " << i / 3;
        }
    }
    EXPECT_NEAR(area, std::fabs(signed_area(outline)), 1e-4);
}

// A GL_POLYGON is drawn as a fan from its first vertex; that fan covers the
// outline exactly when none of its triangles turns against the outline.
inline void expect_fan_safe(const std::vector<Vertex>& outline_points, Vertex view) {
    const std::vector<Flat> outline = flatten(outline_points, ViewPlane(view));
    const double turn = signed_area(outline);
    ASSERT_GT(std::fabs(turn), 1e-3);
    for (size_t i = 1; i + 1 < outline.size(); ++i) {
        EXPECT_GE(cross2(outline[0], outline[i], outline[i + 1]) * turn, -1e-9)
            << "fan triangle " << i;
    }
}
