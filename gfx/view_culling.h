// Pieces wholly outside the view volume send no geometry: no pixel of the
// window could show it. The scene passes set the volume of the pass being
// drawn, as the clip matrix of that pass's drawing space (projection, camera
// and the pass's own mirror or shadow projection); a piece tests its bounds,
// given in that space, and while it lies outside, a GeometryGate keeps its
// vertices back. The drawing helpers of the scene and of the cars still send
// everything else a piece leaves behind for later ones (materials, normals,
// texture coordinates, enable bits, texture bindings).
//
// Without a volume set nothing is outside, so a piece drawn on its own, away
// from the scene passes, is always drawn whole.
#pragma once

// An axis-aligned box in the drawing space of the pass.
struct Bounds {
    float low[3];
    float high[3];
};

// `clip_from_pass`: column-major, as GL keeps its matrices.
void set_view_volume(const double clip_from_pass[16]);
void clear_view_volume();

// True only when a volume is set and the whole box lies beyond one of its
// six planes, with a margin of a few pixels (GL may draw lines and points a
// little past the edges it clips triangles at).
bool outside_view(const Bounds& bounds);

namespace view_culling_detail {
extern bool geometry_held_back;
}

// True while the piece being drawn sends no vertices.
inline bool geometry_skipped() {
    return view_culling_detail::geometry_held_back;
}

// Holds the geometry of one piece back while `outside` is true; restores the
// outer state when it ends, so gates nest.
class GeometryGate {
public:
    explicit GeometryGate(bool outside) : outer_(view_culling_detail::geometry_held_back) {
        view_culling_detail::geometry_held_back = outer_ || outside;
    }
    ~GeometryGate() { view_culling_detail::geometry_held_back = outer_; }
    GeometryGate(const GeometryGate&) = delete;
    GeometryGate& operator=(const GeometryGate&) = delete;

private:
    bool outer_;
};

// Lets every vertex through for its scope, whatever gate encloses it: a
// display list compiled meanwhile must hold its whole piece.
class WholeGeometry {
public:
    WholeGeometry() : outer_(view_culling_detail::geometry_held_back) {
        view_culling_detail::geometry_held_back = false;
    }
    ~WholeGeometry() { view_culling_detail::geometry_held_back = outer_; }
    WholeGeometry(const WholeGeometry&) = delete;
    WholeGeometry& operator=(const WholeGeometry&) = delete;

private:
    bool outer_;
};
