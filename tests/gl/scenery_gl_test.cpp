// The stadium's fixed objects: where every piece lands, its colours lit and
// in shadow, and the state the drawing leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gl_api.h"
#include "render/environment.h"
#include "render/grandstand.h"
#include "tests/gl/feedback_capture.h"
#include "tests/gl/gl_window.h"
#include "tests/gl/picture_folder.h"

namespace {

// Degrees to radians, since the placements and spin angles here are in degrees as glRotatef takes
// them, while std::cos and std::sin want radians.
constexpr double DEG = 3.14159265358979323846 / 180;

// The scene's one light: directional, from (-5, 15, 5); GL's default colours
// and global ambient light.
constexpr GLfloat LIGHT_POSITION[4] = {-5, 15, 5, 0};
// Also the RGB that lit() adds to the diffuse term, and SetUp loads it as the light model's
// ambient, so the expected colours and the drawing use the same value.
constexpr GLfloat DEFAULT_AMBIENT[4] = {0.2f, 0.2f, 0.2f, 1};

// Where a piece of the layout stands: translated to `at` after a turn of
// `turn` degrees about +y.
struct Placement {
    Point at;
    float turn;
};
// The turn of -45 sends the board's local +x side to (1, 0, 1) / sqrt(2) and its -x side to the
// opposite direction. The second sign mirrors this about z = 0 with +45.
constexpr Placement FIRST_SIGN = {{-5, 0, -13}, -45};
constexpr Placement SECOND_SIGN = {{-5, 0, 13}, 45};
constexpr Placement TRACK_BANNER = {{4.5f, 0, -0.5f}, -90};
constexpr Placement BACK_BANNER = {{9, 0, 0}, 0};
// The height of 5 is the roof level of the buildings, so a panel spanning local y 1 to 2 is found
// at world y 6 to 7.
constexpr Placement SPINNING_SIGN = {{9, 5, -6}, 0};

// Same sense as glRotatef(degrees, 0, 1, 0): a turn of +90 takes (0, 0, 1) to (1, 0, 0) and (1, 0,
// 0) to (0, 0, -1). Height is untouched. With the sign of s swapped, the signs at -45 and 45 would
// be expected in each other's orientation.
Point turned(const Point& p, double degrees) {
    const double c = std::cos(degrees * DEG), s = std::sin(degrees * DEG);
    return {static_cast<float>(p[0] * c + p[2] * s), p[1],
            static_cast<float>(-p[0] * s + p[2] * c)};
}

// The turn comes first, about the piece's own origin, and the shift second, which is the effect of
// glTranslatef followed by glRotatef. In the other order the piece would swing around the world's
// y axis instead.
Point place(const Placement& where, const Point& local) {
    const Point p = turned(local, where.turn);
    return {where.at[0] + p[0], where.at[1] + p[1], where.at[2] + p[2]};
}

// The corners of a board face in the plane x = `x` of its local frame, with
// the picture upright and reading left to right as seen from that side.
std::vector<Corner> board(float x, float bottom, float top, float half_width) {
    // Looking at the +x side, the viewer faces -x and has +z on the left; from the -x side it is
    // the reverse. So s = 0 starts at z = +half_width for a positive x and at z = -half_width
    // otherwise. For example, board(0.05, 2, 3, 1) has its lower left corner at (0.05, 2, 1).
    const float left = x > 0 ? half_width : -half_width;
    return {{{x, bottom, left}, 0, 0, true},
            {{x, top, left}, 0, 1, true},
            {{x, top, -left}, 1, 1, true},
            {{x, bottom, -left}, 1, 0, true}};
}

// Works on its own copy of the corners and moves only their positions. The texture coordinates
// belong to the board and stay the same wherever it stands.
std::vector<Corner> place(const Placement& where, std::vector<Corner> local) {
    for (Corner& c : local) {
        c.at = place(where, c.at);
    }
    return local;
}

// A material's colour on a face with unit normal `n` under the scene's light.
std::array<float, 3> lit(const std::array<float, 3>& material, const Point& n) {
    // The light direction is not of unit length, so the dot product is divided by sqrt(275), about
    // 16.583. The normal is used as given and has to be a unit vector already.
    const double length = std::sqrt(5.0 * 5 + 15 * 15 + 5 * 5);
    // A face turned away from the light gets no diffuse part, only the ambient one. A face towards
    // -x gives 5 / 16.583 = 0.3015, and one towards (1, 0, 1) gives 0, because the light's x and z
    // parts cancel.
    const double facing = std::max(
        0.0,
        (n[0] * LIGHT_POSITION[0] + n[1] * LIGHT_POSITION[1] + n[2] * LIGHT_POSITION[2]) / length);
    std::array<float, 3> out{};
    for (int k = 0; k < 3; ++k) {
        // The material serves as both ambient and diffuse colour, and GL_LIGHT0's default diffuse
        // is white, so one product covers both terms. Wall grey facing -x comes to 0.8 * (0.2 +
        // 0.3015) = 0.401. The cap at 1 matches GL's clamping; near-white facing straight up would
        // otherwise reach 1.049.
        out[k] = static_cast<float>(std::min(1.0, material[k] * (DEFAULT_AMBIENT[k] + facing)));
    }
    return out;
}

// These three must match the materials the scenery sets, and the alpha is left out because the
// pixel checks compare RGB only.
constexpr std::array<float, 3> WALL_GREY = {0.8f, 0.8f, 0.8f};
constexpr std::array<float, 3> WINDOW_BLUE = {0.4f, 0.25f, 0.85f};
constexpr std::array<float, 3> NEAR_WHITE = {0.95f, 0.95f, 0.95f};

// The scenery's pictures, each a colour of its own that no lit surface shows.
struct NamedColour {
    const char* name;
    Rgb colour;
};
constexpr NamedColour SCENERY_PICTURES[] = {
    {"stone3.rgb", {200, 40, 40}},   {"duvidov.rgb", {40, 200, 40}},
    {"vok_id.rgb", {40, 40, 200}},   {"dorvane.rgb", {200, 200, 40}},
    {"vok_dis.rgb", {200, 40, 200}}, {"opengl1.rgb", {40, 200, 200}},
    {"banner.rgb", {250, 120, 0}},
};

// Compares as std::string, since comparing two const char pointers would test addresses and not
// text. An unlisted name gives black, so a misspelt picture name in a probe shows up as a colour
// mismatch.
Rgb colour_of(const char* name) {
    for (const auto& p : SCENERY_PICTURES) {
        if (std::string(p.name) == name) {
            return p.colour;
        }
    }
    return {0, 0, 0};
}

class SceneryGl : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // One folder and one set of solid pictures serve the whole suite; the tests here read them
        // and never rewrite them.
        folder_ = std::make_unique<PictureFolder>();
        for (const auto& p : SCENERY_PICTURES) {
            PictureFolder::write_solid(p.name, p.colour);
        }
    }
    // Releases the folder when the suite ends. Left to the static pointer, it would last until the
    // program exits.
    static void TearDownTestSuite() { folder_.reset(); }
    static std::unique_ptr<PictureFolder> folder_;

    void SetUp() override {
        // With every toggle at 0 and the panel at rest, a test has to switch on just what it
        // examines.
        environment.track_textured = environment.surface_textured = 0;
        environment.buildings_textured = environment.signs_textured = 0;
        environment.spin_angle = 0;
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, DEFAULT_AMBIENT);
        glEnable(GL_LIGHT0);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // GL multiplies a light position by the modelview matrix current at this call, so the
        // identity has to be loaded first. The light then stands in world coordinates for tests
        // that capture without a camera; look() sets it again for those that have one.
        glLightfv(GL_LIGHT0, GL_POSITION, LIGHT_POSITION);
    }
    // The environment object and the GL context outlive the test, so what a test may have switched
    // on is switched off again, including the shadow_mode that draw_scenery(1) leaves at 1.
    void TearDown() override {
        environment.buildings_textured = environment.signs_textured = 0;
        environment.shadow_mode = 0;
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
    }
};

std::unique_ptr<PictureFolder> SceneryGl::folder_;

TEST_F(SceneryGl, EveryPieceStandsWhereTheLayoutPutsIt) {
    // One capture of the whole scenery is searched for every piece below, so the cases do not
    // depend on the order of drawing.
    const auto drawn = capture([] { environment.draw_scenery(0); });
    struct Case {
        const char* name;
        std::vector<Corner> corners;
    };
    // The stone runs 4 times across each wall and 4 times up it.
    const Case cases[] = {
        {"first building, front wall",
         {{{8, 0, 3.5f}, 0, 0, true},
          {{8, 5, 3.5f}, 0, 4, true},
          {{8, 5, 8.5f}, 4, 4, true},
          {{8, 0, 8.5f}, 4, 0, true}}},
        {"first building, side wall towards -z",
         {{{11, 0, 3.5f}, 0, 0, true},
          {{11, 5, 3.5f}, 0, 4, true},
          {{8, 5, 3.5f}, 4, 4, true},
          {{8, 0, 3.5f}, 4, 0, true}}},
        {"first building, roof",
         untextured({{8, 5, 3.5f}, {11, 5, 3.5f}, {11, 5, 8.5f}, {8, 5, 8.5f}})},
        {"second building, front wall",
         untextured({{8, 0, -8.5f}, {8, 5, -8.5f}, {8, 5, -3.5f}, {8, 0, -3.5f}})},
        {"second building, side wall towards +z",
         {{{8, 0, -3.5f}, 0, 0, true},
          {{8, 5, -3.5f}, 0, 4, true},
          {{11, 5, -3.5f}, 4, 4, true},
          {{11, 0, -3.5f}, 4, 0, true}}},
        {"second building, window",
         untextured({{7.9f, 1, -8}, {7.9f, 4, -8}, {7.9f, 4, -4}, {7.9f, 1, -4}})},
        {"first sign, face towards (1, 0, 1)", place(FIRST_SIGN, board(0.05f, 2, 3, 1))},
        {"first sign, opposite face", place(FIRST_SIGN, board(-0.05f, 2, 3, 1))},
        {"second sign, face towards (1, 0, -1)", place(SECOND_SIGN, board(0.05f, 1, 3, 1))},
        {"second sign, opposite face", place(SECOND_SIGN, board(-0.05f, 1, 3, 1))},
        {"banner over the track, -z face", place(TRACK_BANNER, board(-0.05f, 2, 3, 2))},
        {"banner over the track, +z face", place(TRACK_BANNER, board(0.05f, 2, 3, 2))},
        {"banner behind the stands", place(BACK_BANNER, board(-0.05f, 1, 3, 2))},
        {"spinning panel, -x face", place(SPINNING_SIGN, board(-0.015f, 1, 2, 0.75f))},
        {"spinning panel, +x face", place(SPINNING_SIGN, board(0.015f, 1, 2, 0.75f))},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(has_face(drawn, c.corners)) << c.name;
    }

    // The banner over the track spans it from x = 2.5 to 6.5 just off z = -0.5.
    EXPECT_TRUE(has_face_at(
        drawn, {{6.5f, 2, -0.55f}, {6.5f, 3, -0.55f}, {2.5f, 3, -0.55f}, {2.5f, 2, -0.55f}}));
    // One-sided, and no logo panels while the buildings are not textured.
    EXPECT_FALSE(has_face(drawn, place(BACK_BANNER, board(0.05f, 1, 3, 2))));
    // The logo's place is just above the first building's window, at x = 7.9 and y 4 to 5. It is
    // empty here because SetUp left buildings_textured at 0.
    EXPECT_FALSE(
        has_face_at(drawn, {{7.9f, 4, 4.5f}, {7.9f, 5, 4.5f}, {7.9f, 5, 7.5f}, {7.9f, 4, 7.5f}}));

    // The first building's window: its frame, then mullions every 0.5 across
    // it, upright from z = -1.5 while below 2 and level from y = 1 while
    // below 4.5, all 0.05 in front of the pane.
    const float frame_x = 7.85f, z_mid = 6;
    EXPECT_TRUE(has_line(drawn, {frame_x, 1, 4}, {frame_x, 4, 4}));
    EXPECT_TRUE(has_line(drawn, {frame_x, 4, 4}, {frame_x, 4, 8}));
    EXPECT_TRUE(has_line(drawn, {frame_x, 4, 8}, {frame_x, 1, 8}));
    EXPECT_TRUE(has_line(drawn, {frame_x, 1, 8}, {frame_x, 1, 4}));
    // Gives seven uprights, at z = 4.5, 5, and so on to 7.5. Steps of 0.5 are exact in binary, so
    // the loop variable gathers no rounding error and the end condition is reliable.
    for (float z = -1.5f; z < 2; z += 0.5f) {
        EXPECT_TRUE(has_line(drawn, {frame_x, 1, z_mid + z}, {frame_x, 4, z_mid + z})) << "z " << z;
    }
    // Gives seven level bars from y = 1 to 4. The first and last coincide with the bottom and top
    // edges of the frame checked above.
    for (float y = 1; y < 4.5f; y += 0.5f) {
        EXPECT_TRUE(has_line(drawn, {frame_x, y, 4}, {frame_x, y, 8})) << "y " << y;
    }
}

TEST_F(SceneryGl, SpinningPanelTurnsBySpinAngle) {
    for (float angle : {0.0f, 30.0f, 90.0f, 212.0f, 360.0f}) {
        SCOPED_TRACE(testing::Message() << "spin_angle " << angle);
        environment.spin_angle = angle;
        const auto drawn = capture([] { environment.draw_scenery(0); });
        std::vector<Corner> face = board(-0.015f, 1, 2, 0.75f);
        for (Corner& c : face) {
            // The spin is applied in the panel's local frame before the placement, so it turns
            // about its own upright axis. At 90 degrees the corner (-0.015, 1, -0.75) goes to
            // (-0.75, 1, 0.015) and lands at (8.25, 6, -5.985).
            c.at = place(SPINNING_SIGN, turned(c.at, angle));
        }
        EXPECT_TRUE(has_face(drawn, face));
        EXPECT_TRUE(has_line(drawn, place(SPINNING_SIGN, turned({0, 2, -0.75f}, angle)),
                             place(SPINNING_SIGN, turned({0, 2, 0.75f}, angle))))
            << "the frame turns with the panel";
    }
}

// Placed at height 0.5 and turned to face the track, side by side, with a gap
// of 1.32 between them.
TEST_F(SceneryGl, GrandstandsStandBesideTheStraight) {
    const auto drawn = capture([] { environment.draw_scenery(0); });
    struct Extent {
        // The bounds start inside out, so the first vertex found replaces them all. If a stand is
        // not drawn they keep their huge values and the comparisons below fail.
        Point low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    } stands[2];
    for (const auto& p : drawn) {
        for (const auto& v : p.vertices) {
            // Nothing but the stands lies between the track and the buildings
            // here.
            if (v.at[0] > 7 && v.at[0] < 8.5f && std::fabs(v.at[2]) < 3) {
                // The stands lie on either side of z = 0 without crossing it, so the sign of z
                // alone tells which one a vertex belongs to.
                Extent& e = stands[v.at[2] < 0 ? 0 : 1];
                for (int k = 0; k < 3; ++k) {
                    e.low[k] = std::min(e.low[k], v.at[k]);
                    e.high[k] = std::max(e.high[k], v.at[k]);
                }
            }
        }
    }
    // Both stands share the x and y ranges and differ only by a shift of 3 along z. Each is 1.68
    // wide there, from -2.34 to -0.66 for the first.
    const Point want_low[2] = {{7.12f, -0.18f, -2.34f}, {7.12f, -0.18f, 0.66f}};
    const Point want_high[2] = {{7.88f, 1.3f, -0.66f}, {7.88f, 1.3f, 2.34f}};
    for (int s = 0; s < 2; ++s) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(stands[s].low[k], want_low[s][k], CAPTURE_NEAR)
                << "stand " << s << " axis " << k;
            EXPECT_NEAR(stands[s].high[k], want_high[s][k], CAPTURE_NEAR)
                << "stand " << s << " axis " << k;
        }
    }
    EXPECT_NEAR(stands[1].low[2] - stands[0].high[2], 1.32f, CAPTURE_NEAR);

    // The first stand's lowest row lies from y -0.08 to -0.04, under the
    // ground; the visible rows begin with the second at y 0.06.
    EXPECT_TRUE(has_face_at(drawn, {{7.12f, -0.04f, -2.34f},
                                    {7.24f, -0.04f, -2.34f},
                                    {7.24f, -0.04f, -0.66f},
                                    {7.12f, -0.04f, -0.66f}}));
    EXPECT_TRUE(has_face_at(drawn, {{7.12f, -0.08f, -2.34f},
                                    {7.24f, -0.08f, -2.34f},
                                    {7.24f, -0.08f, -0.66f},
                                    {7.12f, -0.08f, -0.66f}}));
    // The second row is set back by 0.10667 and raised by 0.1 from the first. Each step is 0.12
    // deep, so neighbouring rows overlap by 0.01333 and leave no gap.
    EXPECT_TRUE(has_face_at(drawn, {{7.22667f, 0.06f, -2.34f},
                                    {7.34667f, 0.06f, -2.34f},
                                    {7.34667f, 0.06f, -0.66f},
                                    {7.22667f, 0.06f, -0.66f}}));
}

TEST_F(SceneryGl, ShadowIsTranslucentBlackWithoutWindowsOrLogos) {
    // Textures are requested on purpose, to show that the shadow version ignores both toggles.
    environment.buildings_textured = environment.signs_textured = 1;
    environment.spin_angle = 30;
    const auto drawn = capture([] { environment.draw_scenery(1); });
    // Without this an empty capture would pass the loop below, since no vertex would be checked.
    ASSERT_FALSE(drawn.empty());
    // Set by any vertex with x between 7.8 and 7.95 and z more than 3 from the middle. The pane at
    // 7.9 and the frame at 7.85 fall in that range, the walls at 8 do not, and the stands, which
    // reach x = 7.88, stay within 2.34 of the middle.
    bool window_or_logo = false;
    for (const auto& p : drawn) {
        for (const auto& v : p.vertices) {
            EXPECT_NEAR(v.colour[0], 0, 1e-3);
            EXPECT_NEAR(v.colour[1], 0, 1e-3);
            EXPECT_NEAR(v.colour[2], 0, 1e-3);
            EXPECT_NEAR(v.colour[3], 0.8f, 1e-3);
            // The window, its frame and the logo panels lie just in front of
            // the buildings' fronts.
            window_or_logo |= v.at[0] > 7.8f && v.at[0] < 7.95f && std::fabs(v.at[2]) > 3;
        }
    }
    EXPECT_FALSE(window_or_logo);
    EXPECT_EQ(environment.shadow_mode, 1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    // The walls and roofs still cast their shadow, and the panel turns.
    EXPECT_TRUE(has_face_at(drawn, {{8, 0, 3.5f}, {8, 5, 3.5f}, {8, 5, 8.5f}, {8, 0, 8.5f}}));
    EXPECT_TRUE(has_face_at(drawn, {{8, 5, -8.5f}, {11, 5, -8.5f}, {11, 5, -3.5f}, {8, 5, -3.5f}}));
    std::vector<Corner> panel = board(0.015f, 1, 2, 0.75f);
    for (Corner& c : panel) {
        c.at = place(SPINNING_SIGN, turned(c.at, 30));
    }
    EXPECT_TRUE(has_face(drawn, panel));
}

// Camera for a pixel probe: the test window's viewport, a 60 degree view.
void look(const Point& eye, const Point& at) {
    glViewport(0, 0, GL_TEST_WINDOW_SIZE, GL_TEST_WINDOW_SIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, 1, 0.1, 60);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The up vector is +y, so the eye may not be straight above or below the point looked at.
    gluLookAt(eye[0], eye[1], eye[2], at[0], at[1], at[2], 0, 1, 0);
    // Has to follow gluLookAt: the position is transformed by the current modelview, so the light
    // keeps its place in the world. Set before it, the light would move with the camera and lit()
    // would no longer predict the colours.
    glLightfv(GL_LIGHT0, GL_POSITION, LIGHT_POSITION);
}

// With every toggle off, the buildings are grey with a blue window and
// near-white mullions, and the boards and panel near-white.
TEST_F(SceneryGl, PlainColoursWithEveryToggleOff) {
    struct Case {
        const char* name;
        Point eye, at, probe;
        std::array<float, 3> want;
    };
    // The normal of the fronts facing the track. It gives a light factor of 0.5015, so the wall is
    // about 0.401 grey and the pane about (0.201, 0.125, 0.426), far more than the tolerance
    // apart.
    const Point minus_x = {-1, 0, 0};
    const double r = std::sqrt(0.5);
    const Case cases[] = {
        {"front wall below the window",
         {2, 2.5f, 6},
         {8, 2.5f, 6},
         {8, 0.5f, 6},
         lit(WALL_GREY, minus_x)},
        {"front wall under the logo's place",
         {2, 2.5f, 6},
         {8, 2.5f, 6},
         {8, 4.5f, 6},
         lit(WALL_GREY, minus_x)},
        {"window pane between mullions",
         {2, 2.5f, 6},
         {8, 2.5f, 6},
         {7.9f, 2.75f, 6.25f},
         lit(WINDOW_BLUE, minus_x)},
        {"banner behind the stands",
         {3, 2.5f, 0},
         {9, 2.5f, 0},
         {8.95f, 2.5f, 1.5f},
         lit(NEAR_WHITE, minus_x)},
        {"banner over the track, +z face",
         {4.5f, 2.5f, 5},
         {4.5f, 2.5f, -0.5f},
         {4.5f, 2.5f, -0.45f},
         lit(NEAR_WHITE, {0, 0, 1})},
        {"second sign, face towards (-1, 0, 1), low on the board",
         {-7.83f, 2, 15.83f},
         {-5, 2, 13},
         place(SECOND_SIGN, Point{-0.05f, 1.2f, 0}),
         lit(NEAR_WHITE, {static_cast<float>(-r), 0, static_cast<float>(r)})},
        {"spinning panel at rest, -x face",
         {3, 6.5f, -6},
         {9, 6.5f, -6},
         {8.985f, 6.5f, -6.3f},
         lit(NEAR_WHITE, minus_x)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        look(c.eye, c.at);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The whole scenery is drawn, not just the piece in question, so each camera must have a
        // clear line to its probe point.
        environment.draw_scenery(0);
        const auto w = project(c.probe[0], c.probe[1], c.probe[2]);
        const auto rgb = pixel_at(static_cast<int>(w[0]), static_cast<int>(w[1]));
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(rgb[k], c.want[k], 0.02f) << "channel " << k;
        }
    }
}

TEST_F(SceneryGl, MullionsShowNearWhiteOverTheBluePane) {
    look({2, 2.5f, 6}, {8, 2.5f, 6});
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    environment.draw_scenery(0);
    // Along a level row of pixels across the upright mullion at z = 6.
    const auto on = project(7.85f, 2.75f, 6);
    // Near-white here is about 0.476 in each channel against the pane's 0.201 red and 0.426 blue.
    // Red is what separates the two clearly.
    const auto want = lit(NEAR_WHITE, {-1, 0, 0});
    bool found = false;
    // The mullion is a thin line and may be rasterised a pixel or so beside the projected point,
    // so a few neighbours are tried. The row is at y = 2.75, midway between the level bars at 2.5
    // and 3, so that the upright is the one found.
    for (int dx = -2; dx <= 2 && !found; ++dx) {
        const auto rgb = pixel_at(static_cast<int>(on[0]) + dx, static_cast<int>(on[1]));
        found = std::fabs(rgb[0] - want[0]) < 0.03f && std::fabs(rgb[2] - want[2]) < 0.03f;
    }
    EXPECT_TRUE(found);
}

// The building leaves its near-white, unshiny material and a white current
// colour for whatever is drawn after the scenery.
TEST_F(SceneryGl, BuildingLeavesNearWhiteUnshinyMaterialAndWhiteColour) {
    // GL starts with no specular, zero shininess and a white current colour, which are the very
    // values expected afterwards. Other values are set first, so the test passes only if
    // draw_building really sets them.
    const GLfloat shiny[4] = {0.5f, 0.5f, 0.5f, 1};
    glMaterialfv(GL_FRONT, GL_SPECULAR, shiny);
    glMaterialf(GL_FRONT, GL_SHININESS, 40);
    glColor4f(0.3f, 0.2f, 0.1f, 0.5f);
    // draw_building is called directly here, without draw_scenery around it, so the test chooses
    // the unshadowed mode and switches lighting on itself.
    environment.shadow_mode = 0;
    glEnable(GL_LIGHTING);
    environment.draw_building("duvidov.rgb");

    // Shininess starts at -1, so a query that wrote nothing could not be mistaken for the expected
    // 0.
    GLfloat ambient[4], diffuse[4], specular[4], shininess = -1, colour[4];
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    const float near_white[4] = {0.95f, 0.95f, 0.95f, 1};
    const float no_specular[4] = {0, 0, 0, 1};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(ambient[k], near_white[k], 1e-5) << k;
        EXPECT_NEAR(diffuse[k], near_white[k], 1e-5) << k;
        EXPECT_NEAR(specular[k], no_specular[k], 1e-5) << k;
        EXPECT_NEAR(colour[k], 1, 1e-5) << k;
    }
    EXPECT_EQ(shininess, 0);
}

TEST_F(SceneryGl, EveryDrawLeavesTheMatrixStackAsFoundAndRaisesNoError) {
    struct Draw {
        const char* name;
        std::function<void()> draw;
    };
    const Draw draws[] = {
        {"scenery", [] { environment.draw_scenery(0); }},
        {"scenery in shadow", [] { environment.draw_scenery(1); }},
        {"building", [] { environment.draw_building("vok_id.rgb"); }},
        {"sign", [] { environment.draw_sign("dorvane.rgb", 2); }},
        {"two-sided banner", [] { environment.draw_banner("opengl1.rgb", 1); }},
        {"one-sided banner", [] { environment.draw_banner("banner.rgb", 0); }},
        {"spinning sign", [] { environment.draw_spinning_sign(); }},
        {"grandstand", [] { draw_grandstand(0); }},
        {"grandstand in shadow", [] { draw_grandstand(1); }},
    };
    look({0, 10, 20}, {0, 0, 0});
    glTranslatef(1, 2, 3);  // something other than the identity to keep
    GLfloat before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    const GLint depth = modelview_depth();
    // GL keeps an error until it is read, so any left from earlier calls are drained first.
    // Otherwise the first draw would be blamed for them.
    while (glGetError() != GL_NO_ERROR) {
    }
    for (int toggles : {0, 1}) {
        environment.buildings_textured = environment.signs_textured = toggles;
        for (int shadow : {0, 1}) {
            for (const auto& d : draws) {
                SCOPED_TRACE(testing::Message()
                             << d.name << ", textures " << toggles << ", shadow_mode " << shadow);
                // Set again before every draw, because draw_scenery leaves its own argument in
                // shadow_mode and the pieces drawn after it would inherit that.
                environment.shadow_mode = shadow;
                d.draw();
                EXPECT_EQ(modelview_depth(), depth);
                GLfloat after[16];
                glGetFloatv(GL_MODELVIEW_MATRIX, after);
                for (int k = 0; k < 16; ++k) {
                    EXPECT_FLOAT_EQ(after[k], before[k]) << "element " << k;
                }
                EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
                EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
            }
        }
    }
}

// Each textured piece shows its picture exactly while its toggle passes the
// piece's own test: the buildings' for 1, the signs' for 1, the banners' for
// any nonzero value; the spinning panel's -x face for 1, its +x face for any
// nonzero value. In the shadow version nothing is textured.
TEST_F(SceneryGl, PicturesShowExactlyWhileTheirTogglesAreOn) {
    // Names the test a piece applies to its toggle. The value 2 tells the kinds apart: it counts
    // as nonzero but not as one.
    enum class Toggle { buildings_one, signs_one, signs_nonzero };
    struct View {
        Point eye, at, probe;
        float spin;
    };
    struct Probe {
        const char* name;
        View view;
        Toggle toggle;
        const char* picture;
        std::array<float, 3> plain;  // without the picture
    };
    const Point minus_x = {-1, 0, 0};
    const float r = static_cast<float>(std::sqrt(0.5));
    const View first_front = {{2, 2.5f, 6}, {8, 2.5f, 6}, {8, 0.5f, 6}, 0};
    // The probe is on the logo panel, 0.1 in front of the wall. While the panel is not drawn the
    // same pixel shows the wall behind it, so wall grey is the plain colour in the logo probes.
    const View first_logo = {{2, 2.5f, 6}, {8, 2.5f, 6}, {7.9f, 4.5f, 6}, 0};
    const View second_logo = {{2, 2.5f, -6}, {8, 2.5f, -6}, {7.9f, 4.5f, -6}, 0};
    // This face looks towards (1, 0, 1), at right angles to the light's horizontal direction, so
    // without its picture it shows only the ambient part, 0.95 * 0.2 = 0.19.
    const View first_sign = {
        {-1, 2.5f, -9}, {-5, 2.5f, -13}, place(FIRST_SIGN, Point{0.05f, 2.5f, 0}), 0};
    const View second_sign = {
        {-7.83f, 2, 15.83f}, {-5, 2, 13}, place(SECOND_SIGN, Point{-0.05f, 1.2f, 0}), 0};
    const View track_banner = {{4.5f, 2.5f, 5}, {4.5f, 2.5f, -0.5f}, {4.5f, 2.5f, -0.45f}, 0};
    const View back_banner = {{3, 2.5f, 0}, {9, 2.5f, 0}, {8.95f, 2.5f, 1.5f}, 0};
    // Half a turn brings the panel's +x face round to where its -x face was.
    const View panel_at_rest = {{3, 6.5f, -6}, {9, 6.5f, -6}, {8.985f, 6.5f, -6.3f}, 0};
    const View panel_turned = {{3, 6.5f, -6}, {9, 6.5f, -6}, {8.985f, 6.5f, -6.3f}, 180};
    const Probe probes[] = {
        {"first building's wall", first_front, Toggle::buildings_one, "stone3.rgb",
         lit(WALL_GREY, minus_x)},
        {"first building's logo", first_logo, Toggle::buildings_one, "duvidov.rgb",
         lit(WALL_GREY, minus_x)},
        {"second building's logo", second_logo, Toggle::buildings_one, "vok_id.rgb",
         lit(WALL_GREY, minus_x)},
        {"first sign", first_sign, Toggle::signs_one, "dorvane.rgb", lit(NEAR_WHITE, {r, 0, r})},
        {"second sign", second_sign, Toggle::signs_one, "vok_dis.rgb", lit(NEAR_WHITE, {-r, 0, r})},
        {"banner over the track", track_banner, Toggle::signs_nonzero, "opengl1.rgb",
         lit(NEAR_WHITE, {0, 0, 1})},
        {"banner behind the stands", back_banner, Toggle::signs_nonzero, "banner.rgb",
         lit(NEAR_WHITE, minus_x)},
        {"spinning panel's -x face", panel_at_rest, Toggle::signs_one, "opengl1.rgb",
         lit(NEAR_WHITE, minus_x)},
        {"spinning panel's +x face", panel_turned, Toggle::signs_nonzero, "opengl1.rgb",
         lit(NEAR_WHITE, minus_x)},
    };
    auto shows_picture = [](Toggle toggle, int buildings, int signs) {
        switch (toggle) {
            case Toggle::buildings_one:
                return buildings == 1;
            case Toggle::signs_one:
                return signs == 1;
            case Toggle::signs_nonzero:
                return signs != 0;
        }
        // No enumerator gets here; it gives the lambda a return value on every path.
        return false;
    };
    // All pairs of 0, 1 and 2 are tried, so a piece that followed the wrong toggle would be
    // noticed. With signs at 2, for instance, the two signs must be plain while both banners show
    // their pictures.
    for (int buildings : {0, 1, 2}) {
        for (int signs : {0, 1, 2}) {
            for (int shadow : {0, 1}) {
                for (const auto& p : probes) {
                    SCOPED_TRACE(testing::Message()
                                 << p.name << ", buildings " << buildings << ", signs " << signs
                                 << ", shadow " << shadow);
                    environment.buildings_textured = buildings;
                    environment.signs_textured = signs;
                    environment.spin_angle = p.view.spin;
                    look(p.view.eye, p.view.at);
                    // White and not black, because the shadow version is expected to be black: on
                    // a black background a piece that was not drawn at all would pass.
                    glClearColor(1, 1, 1, 1);
                    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                    environment.draw_scenery(shadow);

                    // Shadow is decided first because it overrides the toggles; the plain lit
                    // colour stays for the cases where the picture is off.
                    std::array<float, 3> want = p.plain;
                    if (shadow) {
                        want = {0, 0, 0};  // drawn without blending here
                    } else if (shows_picture(p.toggle, buildings, signs)) {
                        const Rgb c = colour_of(p.picture);
                        // The picture's own colour, with no light factor applied: a textured piece
                        // is expected to show its picture unshaded.
                        want = {channel(c[0]), channel(c[1]), channel(c[2])};
                    }
                    const auto w = project(p.view.probe[0], p.view.probe[1], p.view.probe[2]);
                    // Dropping the fraction of the window coordinates gives the pixel that
                    // contains the projected point.
                    const auto rgb = pixel_at(static_cast<int>(w[0]), static_cast<int>(w[1]));
                    for (int k = 0; k < 3; ++k) {
                        EXPECT_NEAR(rgb[k], want[k], COLOUR_TOLERANCE) << "channel " << k;
                    }
                    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
                }
            }
        }
    }
}

}  // namespace
