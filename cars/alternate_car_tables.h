// The closed coupe as data. The pieces are listed in a drawing frame 15 units
// aft of model space (the draw shifts them forward by ALTERNATE_FRAME_SHIFT);
// otherwise the axes are the single-seater's: y up, nose along -x, +z the
// car's left. A table that describes one side is the left (+z) one, drawn
// with z negated for the right. Several outlines repeat their first vertex at
// the end; neither GL_POLYGON nor the tessellator minds.
#pragma once

#include <vector>

#include "cars/car_geometry.h"

constexpr float ALTERNATE_FRAME_SHIFT = -15;  // along x, after the scale

// ---- Body -------------------------------------------------------------------

// Flank normals: leaning forward round the nose and front wheel arch, level
// along the side, and level sideways where the front top corner meets the nose.
constexpr Vertex FLANK_FRONT_NORMAL = {-1, 1, 1};
constexpr Vertex FLANK_SIDE_NORMAL = {0, 1, 1};
constexpr Vertex FLANK_NOSE_NORMAL = {-1, 1, 0};

inline constexpr ShadedVertex FLANK[] = {
    // nose tip and front lower edge
    {{0.8f, 0.5f, 0}, FLANK_FRONT_NORMAL},
    {{1, 0.4f, 1.5f}, FLANK_FRONT_NORMAL},
    {{1.5f, 0.25f, 3.6f}, FLANK_FRONT_NORMAL},
    {{2, 0.15f, 4}, FLANK_FRONT_NORMAL},
    {{2.5f, 0.1f, 5}, FLANK_FRONT_NORMAL},
    {{3, 0.05f, 5.25f}, FLANK_FRONT_NORMAL},
    {{4, 0, 5.75f}, FLANK_FRONT_NORMAL},
    {{4.5f, 0, 5.85f}, FLANK_FRONT_NORMAL},
    {{5, 0, 6}, FLANK_FRONT_NORMAL},
    // front wheel arch
    {{5.1f, 1, 6.5f}, FLANK_FRONT_NORMAL},
    {{5.25f, 2, 6.5f}, FLANK_FRONT_NORMAL},
    {{5.5f, 2.5f, 6.5f}, FLANK_FRONT_NORMAL},
    {{5.75f, 3, 6.5f}, FLANK_FRONT_NORMAL},
    {{6, 3.25f, 6.5f}, FLANK_SIDE_NORMAL},
    {{6.5f, 3.5f, 6.5f}, FLANK_SIDE_NORMAL},
    {{7, 3.75f, 6.5f}, FLANK_SIDE_NORMAL},
    {{7.75f, 3.85f, 6.5f}, FLANK_SIDE_NORMAL},
    {{8.5f, 3.75f, 6.5f}, FLANK_SIDE_NORMAL},
    {{9, 3.5f, 6.5f}, FLANK_SIDE_NORMAL},
    {{9.5f, 3.25f, 6.5f}, FLANK_SIDE_NORMAL},
    {{9.75f, 3, 6.5f}, FLANK_SIDE_NORMAL},
    {{10, 2.5f, 6.5f}, FLANK_SIDE_NORMAL},
    {{10.25f, 2, 6.5f}, FLANK_SIDE_NORMAL},
    {{10.4f, 1, 6.5f}, FLANK_SIDE_NORMAL},
    {{10.5f, 0, 6.5f}, FLANK_SIDE_NORMAL},
    // straight bottom edge, then the rear wheel arch
    {{20, 0, 6.5f}, FLANK_SIDE_NORMAL},
    {{20, 1, 6.5f}, FLANK_SIDE_NORMAL},
    {{20.25f, 2, 6.5f}, FLANK_SIDE_NORMAL},
    {{20.5f, 3, 6.5f}, FLANK_SIDE_NORMAL},
    {{21, 3.5f, 6.5f}, FLANK_SIDE_NORMAL},
    {{22, 4, 6.5f}, FLANK_SIDE_NORMAL},
    {{23, 4.1f, 6.5f}, FLANK_SIDE_NORMAL},
    {{24, 4, 6.5f}, FLANK_SIDE_NORMAL},
    {{24.5f, 3.5f, 6.5f}, FLANK_SIDE_NORMAL},
    {{25, 3, 6.5f}, FLANK_SIDE_NORMAL},
    {{25.5f, 2, 6.5f}, FLANK_SIDE_NORMAL},
    {{25.75f, 1.2f, 6.5f}, FLANK_SIDE_NORMAL},
    {{26, 1, 6.5f}, FLANK_SIDE_NORMAL},
    // tail
    {{29, 1.5f, 6.4f}, FLANK_SIDE_NORMAL},
    {{29, 3.8f, 6.4f}, FLANK_SIDE_NORMAL},
    {{28, 4, 6.4f}, FLANK_SIDE_NORMAL},
    {{27, 4.1f, 6.4f}, FLANK_SIDE_NORMAL},
    // top edge
    {{26.5f, 4.1f, 6.5f}, FLANK_SIDE_NORMAL},
    {{26, 4.25f, 6.5f}, FLANK_SIDE_NORMAL},
    {{25, 4.4f, 6.5f}, FLANK_SIDE_NORMAL},
    {{20, 4.6f, 6.5f}, FLANK_SIDE_NORMAL},
    {{19, 4.6f, 6.5f}, FLANK_SIDE_NORMAL},
    {{11, 4.2f, 6.5f}, FLANK_SIDE_NORMAL},
    {{7, 4.1f, 6.5f}, FLANK_SIDE_NORMAL},
    {{6, 4, 6.5f}, FLANK_SIDE_NORMAL},
    // front top corner, back to the nose tip
    {{5, 3.9f, 6}, FLANK_SIDE_NORMAL},
    {{4, 3.45f, 5.75f}, FLANK_SIDE_NORMAL},
    {{3, 3, 5.25f}, FLANK_SIDE_NORMAL},
    {{2.5f, 2.8f, 5}, FLANK_SIDE_NORMAL},
    {{2, 2.6f, 4.25f}, FLANK_NOSE_NORMAL},
    {{0.8f, 0.5f, 0}, FLANK_NOSE_NORMAL},
};

// From the rear window's foot round the left rear fender and tail corner, the
// same on the right in reverse, and back.
inline constexpr Vertex REAR_DECK[] = {
    {25, 5.9f, 0},        {25, 5.9f, 4.6f},     {26, 5.35f, 5},      {27, 4.8f, 5.4f},
    {28, 4, 5.5f},        {27, 4.1f, 5.5f},     {26.5f, 4.1f, 5.5f}, {26, 4.25f, 5.5f},
    {25, 4.4f, 5.5f},     {20, 4.6f, 5.5f},     {19, 4.6f, 5.5f},    {18, 4.5f, 5.5f},
    {17.75f, 4.5f, 6.5f}, {18, 4.5f, 6.5f},     {19, 4.6f, 6.5f},    {20, 4.6f, 6.5f},
    {25, 4.4f, 6.5f},     {26, 4.25f, 6.5f},    {26.5f, 4.1f, 6.5f}, {27, 4.1f, 6.4f},
    {28, 4, 6.4f},        {29, 3.8f, 6.4f},     {29, 3.8f, 3.5f},    {27, 3.9f, 3.5f},
    {27, 3.9f, -3.5f},    {29, 3.8f, -3.5f},    {29, 3.8f, -6.4f},   {28, 4, -6.4f},
    {27, 4.1f, -6.4f},    {26.5f, 4.1f, -6.5f}, {26, 4.25f, -6.5f},  {25, 4.4f, -6.5f},
    {20, 4.6f, -6.5f},    {19, 4.6f, -6.5f},    {18, 4.5f, -6.5f},   {17.75f, 4.5f, -6.5f},
    {18, 4.5f, -5.5f},    {19, 4.6f, -5.5f},    {20, 4.6f, -5.5f},   {25, 4.4f, -5.5f},
    {26, 4.25f, -5.5f},   {26.5f, 4.1f, -5.5f}, {27, 4.1f, -5.5f},   {28, 4, -5.5f},
    {27, 4.8f, -5.4f},    {26, 5.35f, -5},      {25, 5.9f, -4.6f},   {25, 5.9f, 0},
};

constexpr Vertex REAR_DECK_NORMAL = {0, 1, 0};

// The face beside the tail panel's recess on the left.
inline constexpr Vertex TAIL_CORNER[] = {
    {29, 3.8f, 6.4f}, {29, 3.8f, 3.5f}, {27, 3.8f, 3.5f}, {27, 1, 3.5f},
    {27, 1, 6.4f},    {29, 1, 6.4f},    {29, 3.8f, 6.4f},
};

constexpr Vertex TAIL_CORNER_NORMAL = {1, 0, 0};

inline constexpr Vertex ROOF[] = {
    {14, 7, -3.5f}, {20, 7, -3.5f}, {19.9f, 7, 0}, {20, 7, 3.5f}, {14, 7, 3.5f}, {14, 7, -3.5f},
};

// From the windscreen's foot round the left front wing to the nose and back
// on the right. (5.5, 3.95, -5.75) lies on the straight edge between its
// neighbours and is left out.
inline constexpr Vertex BONNET[] = {
    {9, 4.2f, 0},
    {9.1f, 4.2f, 2},
    {9.25f, 4.2f, 3},
    {9.5f, 4.2f, 3.5f},
    {9.75f, 4.2f, 4.75f},
    {10, 4.2f, 5.5f},
    {10.8f, 4.2f, 5.5f},
    {10.5f, 4.2f, 6.5f},
    {7, 4.1f, 6.5f},
    {6.5f, 4.05f, 6.25f},
    {6, 4, 6},
    {5.5f, 3.95f, 5.75f},
    {5, 3.9f, 5.5f},
    {4.5f, 3.65f, 5},
    {4, 3.4f, 4.6f},
    {3.5f, 3.1f, 4},
    {3, 3, 3.5f},
    {2.5f, 2.9f, 3},
    {2.4f, 2.8f, 2.5f},
    {2.3f, 2.8f, 2.25f},
    {2.2f, 2.8f, 2},
    {2.1f, 2.8f, 1.5f},
    {2, 2.8f, 0},
    {2.1f, 2.8f, -1.5f},
    {2.2f, 2.8f, -2},
    {2.3f, 2.8f, -2.25f},
    {2.4f, 2.8f, -2.5f},
    {2.5f, 2.9f, -3},
    {3, 3, -3.5f},
    {3.5f, 3.1f, -4},
    {4, 3.4f, -4.6f},
    {4.5f, 3.65f, -5},
    {5, 3.9f, -5.5f},
    {6, 4, -6},
    {6.5f, 4.05f, -6.25f},
    {7, 4.1f, -6.5f},
    {10.5f, 4.2f, -6.5f},
    {10.8f, 4.2f, -5.5f},
    {10, 4.2f, -5.5f},
    {9.75f, 4.2f, -4.75f},
    {9.5f, 4.2f, -3.5f},
    {9.25f, 4.2f, -3},
    {9.1f, 4.2f, -2},
    {9, 4.2f, 0},
};

constexpr Vertex BONNET_NORMAL = {0, 1, 0};

inline constexpr Vertex WINDSCREEN_PILLAR[] = {
    {10.5f, 4.1f, 5.1f}, {14.1f, 6.9f, 3.2f}, {14.1f, 6.9f, 3.8f},
    {10.5f, 4.1f, 5.7f}, {10.5f, 4.1f, 5.1f},
};
inline constexpr Vertex DOOR_PILLAR[] = {
    {17.2f, 4, 6.4f}, {16.8f, 4, 6.4f}, {17.8f, 6.9f, 3.4f}, {18.2f, 6.9f, 3.4f}, {17.2f, 4, 6.4f},
};
inline constexpr Vertex REAR_PILLAR[] = {
    {20, 6.9f, 3.4f}, {28, 4, 5.5f}, {21, 4.5f, 5.5f}, {19, 6.9f, 3.4f}, {20, 6.9f, 3.4f},
};

// A thin bar along the rear window's foot: a cube stretched to 0.1 x 0.3 x 9.2.
constexpr Vertex TRIM_CENTRE = {25.1f, 6.1f, 0};
constexpr GLdouble TRIM_CUBE_EDGE = 0.1;
constexpr Vertex TRIM_STRETCH = {1, 3, 92};

// ---- Glass ------------------------------------------------------------------

inline constexpr Vertex REAR_WINDOW[] = {
    {19.9f, 7, 0},     {20, 7, 3.5f},  {25, 5.8f, 4.6f},
    {25, 5.8f, -4.6f}, {20, 7, -3.5f}, {19.9f, 7, 0},
};
inline constexpr Vertex COUPE_WINDSCREEN[] = {
    {10.5f, 4.1f, 5},     {9, 4, 0},           {10.5f, 4.1f, -5},
    {14.1f, 6.9f, -3.2f}, {14.1f, 6.9f, 3.2f}, {10.5f, 4.1f, 5},
};
inline constexpr Vertex SIDE_WINDOW[] = {
    {10.5f, 4.1f, 5.45f},   {21, 4.4f, 5.45f},    {20, 6.95f, 3.25f},
    {14.15f, 6.95f, 3.25f}, {10.5f, 4.1f, 5.45f},
};

// ---- Dark parts ---------------------------------------------------------------

// The back of the recess between the tail corner faces.
inline constexpr Vertex TAIL_PANEL[] = {
    {27, 1, -3.5f}, {27, 1, 3.5f}, {27, 3.8f, 3.5f}, {27, 3.8f, -3.5f}, {27, 1, -3.5f},
};
inline constexpr Vertex SPOILER_SUPPORT[] = {
    {25, 4.5f, 4},     {27, 4.5f, 4},  {30, 6.75f, 4}, {30, 6.8f, 4},
    {28.25f, 6.8f, 4}, {28, 6.75f, 4}, {25, 4.5f, 4},
};
// The tail panel and the spoiler supports carry no normal of their own: they
// keep the right side window's, which the glass left current, so they shade
// as surfaces facing up and to the right.
constexpr Vertex TAIL_PARTS_NORMAL = {0, 1, -1};

// The spoiler: a cube stretched into a 2 x 0.25 x 8 plate.
constexpr Vertex SPOILER_CENTRE = {29, 6.75f, 0};
constexpr GLdouble SPOILER_CUBE_EDGE = 1;
constexpr Vertex SPOILER_STRETCH = {2, 0.25f, 8};

// Wheels, right one first on each axle.
constexpr Vertex ALTERNATE_FRONT_WHEELS[] = {{7.75f, 1.25f, -6.5f}, {7.75f, 1.25f, 6.5f}};
constexpr Vertex ALTERNATE_REAR_WHEELS[] = {{23, 1.25f, -6.5f}, {23, 1.25f, 6.5f}};
constexpr float ALTERNATE_FRONT_TYRE_WIDTH = 1.2f;  // tyre 2.4 across
constexpr float ALTERNATE_REAR_TYRE_WIDTH = 1.25f;  // tyre 2.5 across

// ---- Outlines split into triangles -------------------------------------------
// Each is split once, on first use, and kept: the flank as seen from the side,
// the rear deck and bonnet from above, the tail corner face across its own
// plane.

const std::vector<ShadedVertex>& flank_triangles();
const std::vector<ShadedVertex>& rear_deck_triangles();
const std::vector<ShadedVertex>& bonnet_triangles();
const std::vector<ShadedVertex>& tail_corner_triangles();
