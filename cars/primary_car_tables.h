// The open-wheel single-seater as data, in model units (one unit is
// CAR_MODEL_SCALE scene units): y up, nose along -x, +z the car's left, the
// origin on the centre line about the cockpit at the height of the wheel
// centres. Every table is one piece in drawing order; a table that describes
// one side is the left (+z) one, drawn with z negated for the right.
//
// Per-vertex normals are hand-set data beside each vertex: each leans up (y is
// 1, or 0.25 to 0.5 on the lower edges of the side faces), outwards from the
// centre line in z (up to 1 on faces that look sideways, 0 on the centre
// line), and in x towards the nose at the front of a piece and towards the
// tail where the surface falls away backwards.
#pragma once

#include <vector>

#include "cars/car_geometry.h"

// ---- Body -------------------------------------------------------------------

inline constexpr ShadedVertex ENGINE_COVER_TOP[] = {
    {{0, 4, 1.25f}, {-1, 1, 1}},         {{9, 3, 1.25f}, {0.3f, 1, 0.75f}},
    {{13, 1, 1.25f}, {0.85f, 1, 0.25f}}, {{13, 1, -1.25f}, {0.85f, 1, -0.25f}},
    {{9, 3, -1.25f}, {0.3f, 1, -0.75f}}, {{0, 4, -1.25f}, {-1, 1, -1}},
};

inline constexpr ShadedVertex ENGINE_COVER_FLANKS[] = {
    {{0, 3, 2}, {-0.5f, 1, 1}},         {{9, 2, 2.25f}, {0.3f, 1, 1}},
    {{13, 1, 1.25f}, {0.85f, 1, 0.5f}}, {{13, 1, -1.25f}, {0.85f, 1, -0.5f}},
    {{9, 2, -2.25f}, {0.3f, 1, -1}},    {{0, 3, -2}, {-0.5f, 1, -1}},
};

// From the cockpit rim forward along the nose ridge to the tip, back along the
// chine to the side pod, round the pod's top and in to the engine cover.
inline constexpr ShadedVertex SIDE_SKIN[] = {
    {{0, 4, 2}, {-0.5f, 1, 1}},
    {{-5.5f, 2.75f, 1.5f}, {-0.5f, 1, 1}},
    {{-6.5f, 3.75f, 1}, {-1, 1, 1}},
    {{-11, 1, 0.5f}, {-0.5f, 1, 0.5f}},
    {{-15.25f, -0.5f, 0.25f}, {-1, 1, 0.25f}},
    {{-15, -0.25f, 1.25f}, {-1, 1, 1}},
    {{-14, 0, 1.75f}, {-0.5f, 1, 1}},
    {{-11, 1, 2}, {-0.25f, 1, 1}},
    {{-8, 1, 2.5f}, {0, 1, 1}},
    {{3, 1, 3.25f}, {0, 1, 1}},
    {{4, 1.2f, 5.5f}, {-0.5f, 1, 1}},
    {{9.5f, 1.2f, 5.5f}, {0.5f, 1, 1}},
    {{9.5f, 1.2f, 3.5f}, {0.5f, 1, 0.5f}},
    {{11, 1.2f, 3.5f}, {0.5f, 1, 0.5f}},
    {{11, 1.2f, 3}, {0.5f, 1, 0.5f}},
    {{13.8f, 1, 3}, {1, 1, 0.5f}},
    {{13, 1, 1.25f}, {0.85f, 1, 0.25f}},
    {{11, 1, 2.25f}, {0.5f, 1, 0.5f}},
};

inline constexpr ShadedVertex NOSE_TOP[] = {
    {{-6.5f, 3.75f, 1}, {-1, 1, 0.5f}},        {{-11, 1, 0.5f}, {-0.5f, 1, 0.25f}},
    {{-15.25f, -0.5f, 0.25f}, {-1, 1, 0.25f}}, {{-15.25f, -0.5f, -0.25f}, {-1, 1, -0.25f}},
    {{-11, 1, -0.5f}, {-0.5f, 1, -0.25f}},     {{-6.5f, 3.75f, -1}, {-1, 1, -0.5f}},
};

// The outer face of a side pod; it steps in to the body side at its front.
inline constexpr ShadedVertex SIDE_POD_FACE[] = {
    {{9.5f, 1.2f, 5.5f}, {0.5f, 1, 1}},    {{4, 1.2f, 5.5f}, {-0.5f, 1, 1}},
    {{3, 1.1f, 3.25f}, {-1, 1, 1}},        {{3, -1, 3.25f}, {-1, 0.25f, 1}},
    {{4, -1.5f, 5.5f}, {-0.5f, 0.25f, 1}}, {{9.75f, -1.5f, 5.5f}, {0.5f, 0.25f, 1}},
    {{9.5f, -1, 5.5f}, {0.5f, 0.5f, 1}},
};

// The side of the nose and cockpit, from the side pod forward along the top
// edge, round the tip and back along the bottom.
inline constexpr ShadedVertex NOSE_SIDE[] = {
    {{3, 1.1f, 3.25f}, {0.25f, 1, 1}},  {{-8, 1, 2.5f}, {0, 1, 1}},
    {{-11, 1, 2}, {-0.25f, 1, 1}},      {{-14, 0, 1.75f}, {-0.5f, 1, 1}},
    {{-15, -0.25f, 1.5f}, {-1, 1, 1}},  {{-15.25f, -0.5f, 1.5f}, {-1, 1, 1}},
    {{-15.5f, -0.5f, 0}, {-1, 1, 0}},   {{-15.5f, -0.75f, 0}, {-1, 0.5f, 0}},
    {{-15, -1, 1.5f}, {-1, 0.5f, 1}},   {{-14, -1, 1.75f}, {-0.5f, 0.5f, 1}},
    {{-11, -1, 2}, {-0.25f, 0.5f, 1}},  {{-8, -1, 2.5f}, {0, 0.5f, 1}},
    {{3, -1, 3.25f}, {0.25f, 0.5f, 1}},
};

// Front wing plates on the left; the right ones mirror them.
inline constexpr Vertex FRONT_WING_LOWER[] = {
    {-14, -0.8f, 1.75f}, {-14, -0.8f, 5.5f}, {-11, -0.8f, 5.5f}, {-11, -0.8f, 2}};
inline constexpr Vertex FRONT_WING_UPPER[] = {
    {-14, -0.6f, 1.75f}, {-14, -0.6f, 5.5f}, {-11, -0.6f, 5.5f}, {-11, -0.6f, 2}};

inline constexpr TexturedVertex REAR_WING_TOP[] = {
    {{14, 4.7f, 4.5f}, 0, 0},
    {{17, 4.7f, 4.5f}, 0, 1},
    {{17, 4.7f, -4.5f}, 1, 1},
    {{14, 4.7f, -4.5f}, 1, 0},
};
// Tilted back so the top plate catches the light like a wing.
constexpr Vertex REAR_WING_TOP_NORMAL = {15.5f, 10, 0};

inline constexpr Vertex REAR_WING_LOWER[] = {
    {16, 0.5f, 4.25f}, {17, 0.5f, 4.25f}, {17, 0.5f, -4.25f}, {16, 0.5f, -4.25f}};

inline constexpr Vertex REAR_WING_END_PLATE[] = {
    {14, 4.5f, 3.75f}, {14, 2, 3.75f}, {16, 0.5f, 3.75f}, {17, 0.5f, 3.75f}, {17, 4.5f, 3.75f}};

inline constexpr Vertex ROLL_HOOP_FIN[] = {
    {0, 5, 0.5f}, {0.5f, 5, 0.5f}, {1, 4, 0.5f}, {0.1f, 4, 0.5f}};

inline constexpr Vertex WINDSCREEN[] = {
    {-6.5f, 3.75f, 1}, {-5.5f, 2.75f, 1.5f}, {-5.5f, 2.75f, -1.5f}, {-6.5f, 3.75f, -1}};
constexpr Vertex WINDSCREEN_NORMAL = {1, 1, 0};

// ---- Deck: the car's outline in plan at the height of the top edges ----------

inline constexpr ShadedVertex DECK[] = {
    {{-15.5f, -0.5f, 0}, {-1, 1, 0}},
    {{-15.25f, -0.5f, 0.75f}, {-1, 1, 0.5f}},
    {{-15, -0.25f, 1.25f}, {-1, 1, 1}},
    {{-14, 0, 1.75f}, {-0.5f, 1, 1}},
    {{-11, 1, 2}, {-0.25f, 1, 1}},
    {{-8, 1, 2.5f}, {0, 1, 1}},
    {{3, 1, 3.25f}, {0, 1, 1}},
    {{4, 1.2f, 5.5f}, {-0.5f, 1, 1}},
    {{9.5f, 1.2f, 5.5f}, {0.5f, 1, 1}},
    {{9.5f, 1.2f, 3.5f}, {0.5f, 1, 0.5f}},
    {{11, 1.2f, 3.5f}, {0.5f, 1, 0.5f}},
    {{11, 1.2f, 3}, {0.5f, 1, 0.5f}},
    {{13.8f, 1, 3}, {1, 1, 0.5f}},
    {{13.8f, 1, -3}, {1, 1, -0.5f}},
    {{11, 1.2f, -3}, {0.5f, 1, -0.5f}},
    {{11, 1.2f, -3.5f}, {0.5f, 1, -0.5f}},
    {{9.5f, 1.2f, -3.5f}, {0.5f, 1, -0.5f}},
    {{9.5f, 1.2f, -5.5f}, {0.5f, 1, -1}},
    {{4, 1.2f, -5.5f}, {-0.5f, 1, -1}},
    {{3, 1, -3.25f}, {0, 1, -1}},
    {{-8, 1, -2.5f}, {0, 1, -1}},
    {{-11, 1, -2}, {-0.25f, 1, -1}},
    {{-14, 0, -1.75f}, {-0.5f, 1, -1}},
    {{-15, -0.25f, -1.25f}, {-1, 1, -1}},
    {{-15.25f, -0.5f, -0.75f}, {-1, 1, -0.5f}},
    {{-15.5f, -0.5f, 0}, {-1, 1, 0}},
};

// The deck shares the side skins' outer edges, and beside the engine cover
// the skins come down into its plane: drawn at its listed height it fights
// them in the depth buffer and shows cream streaks along the body. It is
// drawn this much lower, a hair under everything it meets, so the skins
// drawn before it keep those pixels.
constexpr float DECK_DROP = 0.02f;

// ---- Dark parts ---------------------------------------------------------------

inline constexpr Vertex REAR_WING_UNDER[] = {
    {14, 4.5f, 4.25f}, {17, 4.5f, 4.25f}, {17, 4.5f, -4.25f}, {14, 4.5f, -4.25f}};

inline constexpr Vertex COCKPIT_OPENING[] = {
    {0, 3, 2}, {-5.5f, 3, 1.25f}, {-5.5f, 3, -1.25f}, {0, 3, -2}};

// Axles: open cylinders along +z from their start points.
constexpr GLdouble AXLE_RADIUS = 0.5;
constexpr GLint AXLE_SLICES = 50;
constexpr GLint AXLE_STACKS = 10;
constexpr Vertex REAR_AXLE_START = {12.5f, 0, -9};
constexpr GLdouble REAR_AXLE_LENGTH = 18;
constexpr Vertex FRONT_AXLE_START = {-8, 0, -7};
constexpr GLdouble FRONT_AXLE_LENGTH = 14.5;

// Gearbox: a cube stretched into a 4.5 x 0.75 x 1.5 box.
constexpr Vertex GEARBOX_CENTRE = {14.5f, 0, 0};
constexpr GLdouble GEARBOX_CUBE_EDGE = 1.5;
constexpr Vertex GEARBOX_STRETCH = {3, 0.5f, 1};

// Wheels, right one first on each axle.
constexpr Vertex PRIMARY_FRONT_WHEELS[] = {{-8, 0, -6.5f}, {-8, 0, 6.5f}};
constexpr Vertex PRIMARY_REAR_WHEELS[] = {{12.5f, 0, -7}, {12.5f, 0, 7}};
constexpr float PRIMARY_FRONT_TYRE_WIDTH = 2;    // tyre 4 across
constexpr float PRIMARY_REAR_TYRE_WIDTH = 2.5f;  // tyre 5 across

// ---- Helmet: a sphere squeezed to 3 x 4 x 3 -----------------------------------

constexpr Vertex HELMET_CENTRE = {-2.5f, 3.5f, 0};
constexpr GLdouble HELMET_RADIUS = 2;
constexpr GLint HELMET_SLICES = 50;
constexpr GLint HELMET_STACKS = 10;
constexpr Vertex HELMET_SQUEEZE = {0.75f, 1, 0.75f};

// ---- Outlines split into triangles -------------------------------------------
// Each is split once, on first use, and kept: the side skin, nose top and deck
// as seen from above, the side pod face and nose side as seen from the side.

const std::vector<ShadedVertex>& side_skin_triangles();
const std::vector<ShadedVertex>& nose_top_triangles();
const std::vector<ShadedVertex>& side_pod_face_triangles();
const std::vector<ShadedVertex>& nose_side_triangles();
const std::vector<ShadedVertex>& deck_triangles();
