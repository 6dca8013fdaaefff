// Shapes shared by the two car models: the vertex types their tables are
// written in, one small drawing helper per kind of piece, the splitting of
// outlines that a single GL_POLYGON would fill wrongly, and the wheels.
#pragma once

#include <GL/gl.h>

#include <vector>

struct Point3 {
    GLfloat x, y, z;
};

// A vertex with its own normal.
struct ShadedVertex {
    Point3 position;
    Point3 normal;
};

// A vertex with texture coordinates.
struct TexturedVertex {
    Point3 position;
    GLfloat s, t;
};

// The tables describe the car's left side (+z); the right side is the same
// table drawn with z negated.
constexpr float LEFT_SIDE = 1;
constexpr float RIGHT_SIDE = -1;

// One GL_POLYGON with one normal; `side` scales the vertices' z, the normal is
// used as given.
void draw_polygon(const Point3* vertices, int count, Point3 normal, float side = LEFT_SIDE);

// One GL_POLYGON whose vertices carry their own normals; `side` negates the z
// of both positions and normals for the right side.
void draw_shaded_polygon(const ShadedVertex* vertices, int count, float side = LEFT_SIDE);

// One GL_POLYGON with texture coordinates and one normal.
void draw_textured_polygon(const TexturedVertex* vertices, int count, Point3 normal);

// Independent triangles, as tessellate_outline returns them; `side` as for
// draw_shaded_polygon.
void draw_triangles(const std::vector<ShadedVertex>& triangles, float side = LEFT_SIDE);

template <int N>
void draw_polygon(const Point3 (&vertices)[N], Point3 normal, float side = LEFT_SIDE) {
    draw_polygon(vertices, N, normal, side);
}

template <int N>
void draw_shaded_polygon(const ShadedVertex (&vertices)[N], float side = LEFT_SIDE) {
    draw_shaded_polygon(vertices, N, side);
}

template <int N>
void draw_textured_polygon(const TexturedVertex (&vertices)[N], Point3 normal) {
    draw_textured_polygon(vertices, N, normal);
}

// Views in which outlines are split into triangles: from above, from the
// left side, from behind.
constexpr Point3 PLAN_VIEW = {0, 1, 0};
constexpr Point3 SIDE_VIEW = {0, 0, 1};
constexpr Point3 TAIL_VIEW = {1, 0, 0};

// The normal of the plane that fits a closed outline best: Newell's sum over
// its edges, exact for a flat outline and the mean direction of a bent one.
Point3 plane_normal(const Point3* outline, int count);

template <int N>
Point3 plane_normal(const Point3 (&outline)[N]) {
    return plane_normal(outline, N);
}

// Splits a closed outline into triangles as seen along `across`: projected
// onto the plane at right angles to it, the outline must keep its listed
// vertices apart (an outline that bends out of every axis plane is split
// across its own plane_normal). The triangles keep the listed 3D positions and
// normals, and their outer edges are the listed edges. Every three vertices
// of the result form one triangle. Runs GLU's tessellator, which needs no GL
// context.
std::vector<ShadedVertex> tessellate_outline(const ShadedVertex* outline, int count, Point3 across);

// The same for an outline lit with one normal throughout.
std::vector<ShadedVertex> tessellate_outline(const Point3* outline, int count, Point3 normal,
                                             Point3 across);

template <int N>
std::vector<ShadedVertex> tessellate_outline(const ShadedVertex (&outline)[N], Point3 across) {
    return tessellate_outline(outline, N, across);
}

template <int N>
std::vector<ShadedVertex> tessellate_outline(const Point3 (&outline)[N], Point3 normal,
                                             Point3 across) {
    return tessellate_outline(outline, N, normal, across);
}

// The torus of every wheel: a tube of radius 1 round a circle of radius 1.5 in
// the x-y plane, 2.5 across.
constexpr GLdouble WHEEL_TUBE_RADIUS = 1;
constexpr GLdouble WHEEL_RING_RADIUS = 1.5;
constexpr GLint WHEEL_SIDES = 10;
constexpr GLint WHEEL_RINGS = 10;

// One wheel: moved to `centre`, turned by `steer` degrees about +y (towards
// the car's left when positive), widened by `width` along its axle and rolled
// by `spin` degrees about +z, which takes its top towards the nose.
// The torus itself comes from the context's wheel list.
void draw_wheel(Point3 centre, float steer, float width, float spin);

// The torus of a wheel where it stands, unturned; what the wheel list holds.
void draw_wheel_torus();
