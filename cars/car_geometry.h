// Shapes shared by the two car models: the vertex types their tables are
// written in, one small drawing helper per kind of piece, the splitting of
// outlines that a single GL_POLYGON would fill wrongly, and the wheels.
#pragma once

#include <vector>

#include "gfx/shape_drawing.h"
#include "gfx/vertex.h"

// Views in which outlines are split into triangles: from above, from the
// left side, from behind.
constexpr Vertex PLAN_VIEW = {0, 1, 0};
constexpr Vertex SIDE_VIEW = {0, 0, 1};
constexpr Vertex TAIL_VIEW = {1, 0, 0};

// The normal of the plane that fits a closed outline best: Newell's sum over
// its edges, exact for a flat outline and the mean direction of a bent one.
Vertex plane_normal(const Vertex* outline, int count);

template <int N>
Vertex plane_normal(const Vertex (&outline)[N]) {
    return plane_normal(outline, N);
}

// Splits a closed outline into triangles as seen along `across`: projected
// onto the plane at right angles to it, the outline must keep its listed
// vertices apart (an outline that bends out of every axis plane is split
// across its own plane_normal). The triangles keep the listed 3D positions and
// normals, and their outer edges are the listed edges. Every three vertices
// of the result form one triangle. Runs GLU's tessellator, which needs no GL
// context.
std::vector<ShadedVertex> tessellate_outline(const ShadedVertex* outline, int count, Vertex across);

// The same for an outline lit with one normal throughout.
std::vector<ShadedVertex> tessellate_outline(const Vertex* outline, int count, Vertex normal,
                                             Vertex across);

template <int N>
std::vector<ShadedVertex> tessellate_outline(const ShadedVertex (&outline)[N], Vertex across) {
    return tessellate_outline(outline, N, across);
}

template <int N>
std::vector<ShadedVertex> tessellate_outline(const Vertex (&outline)[N], Vertex normal,
                                             Vertex across) {
    return tessellate_outline(outline, N, normal, across);
}

// The torus of every wheel: a tube of radius 1 round a circle of radius 1.5 in
// the x-y plane, 2.5 across.
constexpr GLdouble WHEEL_TUBE_RADIUS = 1;
constexpr GLdouble WHEEL_RING_RADIUS = 1.5;
constexpr GLint WHEEL_SIDES = 10;
constexpr GLint WHEEL_RINGS = 10;

// The torus of a wheel where it stands, unturned; what the wheel list holds.
void draw_wheel_torus();
