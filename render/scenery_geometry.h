// The stadium's fixed objects: where each one stands and the shapes that make
// it up, each in its own local frame.
#pragma once

#include "gfx/vertex.h"
#include "gfx/view_culling.h"

enum class SceneryKind { grandstand, building, sign, banner, spinning_sign };

// One object of the stadium: translated to `at`, then turned by `turn` degrees
// about +y (0: not turned). `file` is the picture of a building's logo panel or
// of a board; `board_bottom` is a sign's lower edge; `two_sided` a banner's
// flag. `reach` is the box in the world the piece lies in, for the view test:
// its extent, with 0.05 to spare on every side.
struct SceneryPiece {
    SceneryKind kind;
    Vertex at;
    float turn;
    const char* file;
    float board_bottom;
    int two_sided;
    Bounds reach;
};

// In drawing order.
// clang-format off
constexpr SceneryPiece SCENERY_LAYOUT[] = {
    // Both grandstands beside the +x straight, seat rows rising away from it:
    // x 7.12 to 7.88, y -0.18 to 1.3.
    {SceneryKind::grandstand, {7.5, 0.5, -1.5}, 90, nullptr, 0, 0,
     {{7.07f, -0.23f, -2.39f}, {7.93f, 1.35f, -0.61f}}},
    {SceneryKind::grandstand, {7.5, 0.5, 1.5}, 90, nullptr, 0, 0,
     {{7.07f, -0.23f, 0.61f}, {7.93f, 1.35f, 2.39f}}},
    // The buildings' fronts at x = 8, facing the track; the window frame
    // stands 0.15 in front of it.
    {SceneryKind::building, {8, 0, 6}, 0, "duvidov.rgb", 0, 0,
     {{7.8f, -0.05f, 3.45f}, {11.05f, 5.05f, 8.55f}}},
    {SceneryKind::building, {8, 0, -6}, 0, "vok_id.rgb", 0, 0,
     {{7.8f, -0.05f, -8.55f}, {11.05f, 5.05f, -3.45f}}},
    // Boards 2 wide and 0.1 thick between poles of radius 0.05, turned by 45
    // degrees: 0.78 from the centre along x and z.
    {SceneryKind::sign, {-5, 0, -13}, -45, "dorvane.rgb", 2, 0,
     {{-5.83f, -0.05f, -13.83f}, {-4.17f, 3.05f, -12.17f}}},
    {SceneryKind::sign, {-5, 0, 13}, 45, "vok_dis.rgb", 1, 0,
     {{-5.83f, -0.05f, 12.17f}, {-4.17f, 3.05f, 13.83f}}},
    // Across the +x straight above the edge of the start/finish strip: poles
    // at x = 2.5 and 6.5.
    {SceneryKind::banner, {4.5, 0, -0.5}, -90, "opengl1.rgb", 0, 1,
     {{2.4f, -0.05f, -0.6f}, {6.6f, 3.05f, -0.4f}}},
    // Behind the grandstands: poles at z = -2 and 2.
    {SceneryKind::banner, {9, 0, 0}, 0, "banner.rgb", 0, 0,
     {{8.9f, -0.05f, -2.1f}, {9.1f, 3.05f, 2.1f}}},
    // On the roof of the second building: the panel 1.5 wide turns about the
    // vertical through its middle, the cone below it.
    {SceneryKind::spinning_sign, {9, 5, -6}, 0, nullptr, 0, 0,
     {{8.2f, 4.95f, -6.8f}, {9.8f, 7.05f, -5.2f}}},
};
// clang-format on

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
