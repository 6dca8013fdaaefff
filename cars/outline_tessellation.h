// The splitting of outlines that a single GL_POLYGON would fill wrongly into
// triangles, and the views they are split along. Plain data in and out: the
// build's outline tool (tools/outline_tessellator) runs it without a display.
#pragma once

#include <vector>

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
// context; on the GL 1.1 layer the triangles come from the build's table of
// the same split, made with the same code.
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
