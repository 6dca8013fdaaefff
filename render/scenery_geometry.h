// The stadium's fixed objects: where each one stands and the shapes that make
// it up, each in its own local frame.
#pragma once

#include "render/shape_tables.h"

enum class SceneryKind { grandstand, building, sign, banner, spinning_sign };

// One object of the stadium: translated to `at`, then turned by `turn` degrees
// about +y (0: not turned). `file` is the picture of a building's logo panel or
// of a board; `board_bottom` is a sign's lower edge; `two_sided` a banner's
// flag.
struct SceneryPiece {
    SceneryKind kind;
    Vertex at;
    float turn;
    const char* file;
    float board_bottom;
    int two_sided;
};

// In drawing order.
constexpr SceneryPiece SCENERY_LAYOUT[] = {
    // Both grandstands beside the +x straight, seat rows rising away from it.
    {SceneryKind::grandstand, {7.5, 0.5, -1.5}, 90, nullptr, 0, 0},
    {SceneryKind::grandstand, {7.5, 0.5, 1.5}, 90, nullptr, 0, 0},
    // The buildings' fronts at x = 8, facing the track.
    {SceneryKind::building, {8, 0, 6}, 0, "duvidov.rgb", 0, 0},
    {SceneryKind::building, {8, 0, -6}, 0, "vok_id.rgb", 0, 0},
    {SceneryKind::sign, {-5, 0, -13}, -45, "dorvane.rgb", 2, 0},
    {SceneryKind::sign, {-5, 0, 13}, 45, "vok_dis.rgb", 1, 0},
    // Across the +x straight above the edge of the start/finish strip.
    {SceneryKind::banner, {4.5, 0, -0.5}, -90, "opengl1.rgb", 0, 1},
    // Behind the grandstands.
    {SceneryKind::banner, {9, 0, 0}, 0, "banner.rgb", 0, 0},
    // On the roof of the second building.
    {SceneryKind::spinning_sign, {9, 5, -6}, 0, nullptr, 0, 0},
};

// ---------------------------------------------------------------------------
// Building: a box x 0 to 3, y 0 to 5, z -2.5 to 2.5, its front at x = 0 and
// its back open. The stone repeats 4 x 4 times on every wall.
// clang-format off

// The side at z = -2.5, the front, the side at z = 2.5.
constexpr TexturedFace BUILDING_WALLS[] = {
    {{0, 0, -1}, {{{0, 0}, {3, 0, -2.5}},
                  {{0, 4}, {3, 5, -2.5}},
                  {{4, 4}, {0, 5, -2.5}},
                  {{4, 0}, {0, 0, -2.5}}}},
    {{-1, 0, 0}, {{{0, 0}, {0, 0, -2.5}},
                  {{0, 4}, {0, 5, -2.5}},
                  {{4, 4}, {0, 5, 2.5}},
                  {{4, 0}, {0, 0, 2.5}}}},
    {{0, 0, 1}, {{{0, 0}, {0, 0, 2.5}},
                 {{0, 4}, {0, 5, 2.5}},
                 {{4, 4}, {3, 5, 2.5}},
                 {{4, 0}, {3, 0, 2.5}}}},
};

// No texture coordinates of its own: it keeps the last wall corner's (4, 0)
// and so shows one flat stone colour.
constexpr Face BUILDING_ROOF = {{0, 1, 0}, {{0, 5, 2.5},
                                            {0, 5, -2.5},
                                            {3, 5, -2.5},
                                            {3, 5, 2.5}}};

// Along the top of the front wall, 0.1 in front of it; the picture once.
constexpr TexturedFace LOGO_PANEL = {{-1, 0, 0}, {{{0, 0}, {-0.1, 4, -1.5}},
                                                  {{0, 1}, {-0.1, 5, -1.5}},
                                                  {{1, 1}, {-0.1, 5, 1.5}},
                                                  {{1, 0}, {-0.1, 4, 1.5}}}};

// The window, its frame and its mullions lie on the front wall and are lit
// as the front wall is.
constexpr Vertex WINDOW_NORMAL = {-1, 0, 0};

constexpr Face WINDOW_PANE = {WINDOW_NORMAL, {{-0.1, 1, -2},
                                              {-0.1, 4, -2},
                                              {-0.1, 4, 2},
                                              {-0.1, 1, 2}}};

constexpr Vertex WINDOW_FRAME[] = {
    {-0.15, 1, -2},
    {-0.15, 4, -2},
    {-0.15, 4, 2},
    {-0.15, 1, 2},
};

// Every 0.5 across the pane; the outer level ones lie on the frame.
constexpr Line WINDOW_MULLIONS[] = {
    // upright
    {{-0.15, 1, -1.5}, {-0.15, 4, -1.5}},
    {{-0.15, 1, -1},   {-0.15, 4, -1}},
    {{-0.15, 1, -0.5}, {-0.15, 4, -0.5}},
    {{-0.15, 1, 0},    {-0.15, 4, 0}},
    {{-0.15, 1, 0.5},  {-0.15, 4, 0.5}},
    {{-0.15, 1, 1},    {-0.15, 4, 1}},
    {{-0.15, 1, 1.5},  {-0.15, 4, 1.5}},
    // level
    {{-0.15, 1, -2},   {-0.15, 1, 2}},
    {{-0.15, 1.5, -2}, {-0.15, 1.5, 2}},
    {{-0.15, 2, -2},   {-0.15, 2, 2}},
    {{-0.15, 2.5, -2}, {-0.15, 2.5, 2}},
    {{-0.15, 3, -2},   {-0.15, 3, 2}},
    {{-0.15, 3.5, -2}, {-0.15, 3.5, 2}},
    {{-0.15, 4, -2},   {-0.15, 4, 2}},
};

// ---------------------------------------------------------------------------
// Signs and banners: a board in the plane x = 0 on two poles, 0.1 thick with
// open edges. Each face shows the picture upright and reading left to right
// from its own side.

constexpr float BOARD_TOP = 3;

// Where each pole's cylinder starts; it runs down from there to the ground.
constexpr Vertex SIGN_POLE_TOPS[] = {{0, 3, -1}, {0, 3, 1}};
constexpr Vertex BANNER_POLE_TOPS[] = {{0, 3, -2}, {0, 3, 2}};

// 2 wide: the +x face, then the -x face.
constexpr BoardFace SIGN_FACES[] = {
    {{1, 0, 0}, {{{0, 0}, 0.05, 1},
                 {{0, 1}, 0.05, 1},
                 {{1, 1}, 0.05, -1},
                 {{1, 0}, 0.05, -1}}},
    {{-1, 0, 0}, {{{0, 0}, -0.05, -1},
                  {{0, 1}, -0.05, -1},
                  {{1, 1}, -0.05, 1},
                  {{1, 0}, -0.05, 1}}},
};

// 4 wide: the -x face always, the +x face only on a two-sided banner.
constexpr BoardFace BANNER_FRONT_FACE = {{-1, 0, 0}, {{{0, 0}, -0.05, -2},
                                                      {{0, 1}, -0.05, -2},
                                                      {{1, 1}, -0.05, 2},
                                                      {{1, 0}, -0.05, 2}}};
constexpr BoardFace BANNER_BACK_FACE = {{1, 0, 0}, {{{0, 0}, 0.05, 2},
                                                    {{0, 1}, 0.05, 2},
                                                    {{1, 1}, 0.05, -2},
                                                    {{1, 0}, 0.05, -2}}};

// A two-sided banner hangs higher, clear of the cars passing under it.
constexpr float TWO_SIDED_BANNER_BOTTOM = 2;
constexpr float ONE_SIDED_BANNER_BOTTOM = 1;

// ---------------------------------------------------------------------------
// Spinning sign, on the roof point it stands on: a fixed cone from y = 0 to 1
// under a panel from y = 1 to 2 that turns about the local y axis.

// Open at the bottom, where the cone meets the panel.
constexpr Vertex SPINNING_FRAME[] = {
    {0, 1, -0.75},
    {0, 2, -0.75},
    {0, 2, 0.75},
    {0, 1, 0.75},
};

// At rest the -x face looks towards the track, as the buildings' fronts do;
// the frame between the two faces is lit as that face.
constexpr Vertex SPINNING_FRAME_NORMAL = {-1, 0, 0};

// 1.5 wide, 0.03 thick: the -x face, then the +x face.
constexpr TexturedFace SPINNING_PANEL_FACES[] = {
    {{-1, 0, 0}, {{{0, 0}, {-0.015, 1, -0.75}},
                  {{0, 1}, {-0.015, 2, -0.75}},
                  {{1, 1}, {-0.015, 2, 0.75}},
                  {{1, 0}, {-0.015, 1, 0.75}}}},
    {{1, 0, 0}, {{{0, 0}, {0.015, 1, 0.75}},
                 {{0, 1}, {0.015, 2, 0.75}},
                 {{1, 1}, {0.015, 2, -0.75}},
                 {{1, 0}, {0.015, 1, -0.75}}}},
};
// clang-format on

constexpr double SPIN_CONE_RADIUS = 0.25;
constexpr double SPIN_CONE_HEIGHT = 1;
constexpr int SPIN_CONE_SUBDIVISIONS = 30;  // slices and stacks
