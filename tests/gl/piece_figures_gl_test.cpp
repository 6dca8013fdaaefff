// A few figures of every piece the scene and the car models draw, worked out
// from the design's numbers, against what GL is given: the primitives of each
// piece in drawing order (captured in feedback mode), their bounding box, the
// area they cover and the material they are drawn in. With no light on and a
// global ambient light of one, a lit vertex comes back in exactly its
// material's ambient colour (and its diffuse alpha), so the capture also
// shows the material current at every vertex.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "cars/car_drawing.h"
#include "cars/car_models.h"
#include "gfx/gl_api.h"
#include "render/environment.h"
#include "tests/gl/feedback_capture.h"
#include "tests/gl/gl_window.h"
#include "tests/support/race_reset.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double SKIP = std::numeric_limits<double>::quiet_NaN();
constexpr int THE_REST = -1;

using Rgba = std::array<float, 4>;

// What one piece must show. `primitives` counts triangles (a polygon of n
// corners arrives as n - 2) or lines; THE_REST takes what is left. `area` is
// the size of the piece seen face on: the length of the sum of its
// triangles' vector areas, which for any split of an outline equals the
// outline's own (half the length of the sum of p[i] x p[i + 1]), flat or
// bent; for lines it is their total length. `surface` is the sum of the
// triangles' areas, for closed and curved shapes. NaN skips a figure.
struct Row {
    const char* name;
    int primitives;
    Point low, high;
    double area;
    double surface;
    Rgba colour;
    float box_tolerance = 0.002f;
};

struct Measured {
    int primitives = 0;
    Point low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    double area = 0, surface = 0, length = 0;
    int off_colour = 0;
};

using Units = std::function<Point(const Point&)>;

std::array<double, 3> minus(const Point& a, const Point& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

std::array<double, 3> cross(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double length(const std::array<double, 3>& a) {
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}

bool near_colour(const std::array<float, 4>& got, const Rgba& want) {
    for (int k = 0; k < 4; ++k) {
        if (std::fabs(got[k] - want[k]) > 2e-3f) {
            return false;
        }
    }
    return true;
}

// Takes the rows' primitives in turn from the capture and checks each row
// (those marked in `checked`, when given; the others only take theirs).
void expect_rows(const std::vector<CapturedPrimitive>& captured, const std::vector<Row>& rows,
                 const Units& units, const std::vector<bool>& checked = {}) {
    std::size_t next = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        SCOPED_TRACE(row.name);
        const std::size_t count =
            row.primitives == THE_REST ? captured.size() - next : std::size_t(row.primitives);
        ASSERT_LE(next + count, captured.size()) << "the capture ends early";
        Measured m;
        std::array<double, 3> vector_area{0, 0, 0};
        for (std::size_t i = next; i < next + count; ++i) {
            const CapturedPrimitive& p = captured[i];
            std::vector<Point> at;
            for (const CapturedVertex& v : p.vertices) {
                at.push_back(units(v.at));
                for (int k = 0; k < 3; ++k) {
                    m.low[k] = std::min(m.low[k], at.back()[k]);
                    m.high[k] = std::max(m.high[k], at.back()[k]);
                }
                m.off_colour += near_colour(v.colour, row.colour) ? 0 : 1;
            }
            if (p.kind == GL_POLYGON_TOKEN && at.size() == 3) {
                const auto twice = cross(minus(at[1], at[0]), minus(at[2], at[0]));
                for (int k = 0; k < 3; ++k) {
                    vector_area[k] += twice[k] / 2;
                }
                m.surface += length(twice) / 2;
            } else if (p.kind == GL_LINE_TOKEN) {
                m.length += length(minus(at[1], at[0]));
            }
        }
        next += count;
        if (!checked.empty() && !checked[r]) {
            continue;
        }
        const bool lines = count > 0 && captured[next - 1].kind == GL_LINE_TOKEN;
        m.area = lines ? m.length : length(vector_area);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m.low[k], row.low[k], row.box_tolerance) << "lowest along axis " << k;
            EXPECT_NEAR(m.high[k], row.high[k], row.box_tolerance) << "highest along axis " << k;
        }
        if (!std::isnan(row.area)) {
            EXPECT_NEAR(m.area, row.area, 1e-4 + 1e-6 * row.area) << "area seen face on";
        }
        if (!std::isnan(row.surface)) {
            EXPECT_NEAR(m.surface, row.surface, 1e-4 + 1e-6 * row.surface) << "surface";
        }
        EXPECT_EQ(m.off_colour, 0) << "vertices not in the row's colour";
    }
    EXPECT_EQ(next, captured.size()) << "primitives beyond the last row";
}

// Lit vertices come back in their material's ambient colour.
template <typename Draw>
std::vector<CapturedPrimitive> capture_in_material_colours(Draw draw) {
    const GLfloat one[4] = {1, 1, 1, 1};
    const GLfloat usual[4] = {0.2f, 0.2f, 0.2f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, one);
    glDisable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    auto captured = capture(draw);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, usual);
    glDisable(GL_LIGHTING);
    return captured;
}

// Sides of a polygonal cylinder of `slices` round a circle of radius r.
double cylinder_side(double r, double height, int slices) {
    return slices * 2 * r * std::sin(PI / slices) * height;
}

double box_surface(double a, double b, double c) {
    return 2 * (a * b + b * c + c * a);
}

// ---------------------------------------------------------------------------
// Car models, in model units (the draws' own 0.05 scale undone; the coupe in
// its drawing frame, 15 units aft of model space).

constexpr Rgba BLUE_BODY = {0.1f, 0, 0.8f, 0};
constexpr Rgba RED_BODY = {0.8f, 0, 0.1f, 0};
constexpr Rgba DECK = {1, 1, 0.6f, 0};
constexpr Rgba DARK = {0.02f, 0.02f, 0.02f, 0};
constexpr Rgba GLASS = {0.8f, 0.8f, 0.8f, 0};
constexpr Rgba GREEN_HELMET = {0, 0.8f, 0, 0};
constexpr Rgba YELLOW_HELMET = {0.8f, 0.8f, 0, 0};

// The model is drawn under a scale of 10, which keeps it inside the capture
// box; the captured points are then doubled back into model units.
constexpr float CAR_CAPTURE_SCALE = 10;

Point model_units(const Point& p, float shift) {
    const float back = 1 / (CAR_CAPTURE_SCALE * CAR_MODEL_SCALE);
    return {p[0] * back + shift, p[1] * back, p[2] * back};
}

// A wheel's torus: a tube of radius 1 round a circle of radius 1.5, ten sides
// and ten rings with corners every 36 degrees round both circles from 0,
// widened by `width` along z. Its corners reach 2.5 along x, but only
// 2.5 sin 72 along y and width sin 72 along z.
Row wheel(const char* name, Point centre, float width) {
    const auto up = static_cast<float>(2.5 * std::sin(0.4 * PI));
    const auto across = static_cast<float>(width * std::sin(0.4 * PI));
    return {name,
            2 * 10 * 10,
            {centre[0] - 2.5f, centre[1] - up, centre[2] - across},
            {centre[0] + 2.5f, centre[1] + up, centre[2] + across},
            SKIP,
            SKIP,
            DARK};
}

std::vector<Row> primary_rows(const Rgba& body, const Rgba& helmet) {
    return {
        {"engine cover top", 4, {0, 1, -1.25f}, {13, 4, 1.25f}, 33.3542, SKIP, body},
        {"engine cover flanks", 4, {0, 1, -2.25f}, {13, 3, 2.25f}, 52.8216, SKIP, body},
        {"left side skin", 16, {-15.25f, -0.5f, 0.25f}, {13.8f, 4, 5.5f}, 61.4915, SKIP, body},
        {"right side skin", 16, {-15.25f, -0.5f, -5.5f}, {13.8f, 4, -0.25f}, 61.4915, SKIP, body},
        {"nose top", 4, {-15.25f, -0.5f, -1}, {-6.5f, 3.75f, 1}, 11.2391, SKIP, body},
        {"right side pod face", 5, {3, -1.5f, -5.5f}, {9.75f, 1.2f, -3.25f}, 18.1351, SKIP, body},
        {"left side pod face", 5, {3, -1.5f, 3.25f}, {9.75f, 1.2f, 5.5f}, 18.1351, SKIP, body},
        {"left nose side", 11, {-15.5f, -1, 0}, {3, 1.1f, 3.25f}, 34.3435, SKIP, body},
        {"right nose side", 11, {-15.5f, -1, -3.25f}, {3, 1.1f, 0}, 34.3435, SKIP, body},
        {"front wing, left lower", 2, {-14, -0.8f, 1.75f}, {-11, -0.8f, 5.5f}, 10.875, SKIP, body},
        {"front wing, left upper", 2, {-14, -0.6f, 1.75f}, {-11, -0.6f, 5.5f}, 10.875, SKIP, body},
        {"front wing, right lower",
         2,
         {-14, -0.8f, -5.5f},
         {-11, -0.8f, -1.75f},
         10.875,
         SKIP,
         body},
        {"front wing, right upper",
         2,
         {-14, -0.6f, -5.5f},
         {-11, -0.6f, -1.75f},
         10.875,
         SKIP,
         body},
        {"rear wing top plate", 2, {14, 4.7f, -4.5f}, {17, 4.7f, 4.5f}, 27, SKIP, body},
        {"rear wing lower plate", 2, {16, 0.5f, -4.25f}, {17, 0.5f, 4.25f}, 8.5, SKIP, body},
        {"right end plate", 3, {14, 0.5f, -3.75f}, {17, 4.5f, -3.75f}, 10.5, SKIP, body},
        {"left end plate", 3, {14, 0.5f, 3.75f}, {17, 4.5f, 3.75f}, 10.5, SKIP, body},
        {"right roll-hoop fin", 2, {0, 4, -0.5f}, {1, 5, -0.5f}, 0.7, SKIP, body},
        {"left roll-hoop fin", 2, {0, 4, 0.5f}, {1, 5, 0.5f}, 0.7, SKIP, body},
        {"windscreen", 2, {-6.5f, 2.75f, -1.5f}, {-5.5f, 3.75f, 1.5f}, 3.5355, SKIP, body},
        // 25 corners once the repeated nose point is merged; drawn 0.02 under
        // the skins whose edges it shares.
        {"deck", 23, {-15.5f, -0.52f, -5.5f}, {13.8f, 1.18f, 5.5f}, 188.3193, SKIP, DECK},
        {"rear wing under plate", 2, {14, 4.5f, -4.25f}, {17, 4.5f, 4.25f}, 25.5, SKIP, DARK},
        {"cockpit opening", 2, {-5.5f, 3, -2}, {0, 3, 2}, 17.875, SKIP, DARK},
        // Open cylinders of radius 0.5, 50 slices and 10 stacks, along +z.
        {"rear axle",
         2 * 50 * 10,
         {12, -0.5f, -9},
         {13, 0.5f, 9},
         SKIP,
         cylinder_side(0.5, 18, 50),
         DARK},
        {"front axle",
         2 * 50 * 10,
         {-8.5f, -0.5f, -7},
         {-7.5f, 0.5f, 7.5f},
         SKIP,
         cylinder_side(0.5, 14.5, 50),
         DARK},
        {"gearbox",
         12,
         {12.25f, -0.375f, -0.75f},
         {16.75f, 0.375f, 0.75f},
         SKIP,
         box_surface(4.5, 0.75, 1.5),
         DARK},
        wheel("front right wheel", {-8, 0, -6.5f}, 2),
        wheel("front left wheel", {-8, 0, 6.5f}, 2),
        wheel("rear right wheel", {12.5f, 0, -7}, 2.5f),
        wheel("rear left wheel", {12.5f, 0, 7}, 2.5f),
        // A sphere of radius 2, 50 slices and 10 stacks, squeezed to 3 x 4 x 3.
        {"helmet", 2 * 50 * 10, {-4, 1.5f, -1.5f}, {-1, 5.5f, 1.5f}, SKIP, SKIP, helmet, 0.005f},
    };
}

std::vector<Row> alternate_rows(const Rgba& body) {
    return {
        // 55 corners, 47 and 43 once the repeated first point is merged.
        {"left flank", 53, {0.8f, 0, 0}, {29, 4.6f, 6.5f}, 74.3678, SKIP, body},
        {"right flank", 53, {0.8f, 0, -6.5f}, {29, 4.6f, 0}, 74.3678, SKIP, body},
        {"rear deck", 45, {17.75f, 3.8f, -6.5f}, {29, 5.9f, 6.5f}, 54.5806, SKIP, body},
        {"left tail corner face", 4, {27, 1, 3.5f}, {29, 3.8f, 6.4f}, 11.4427, SKIP, body},
        {"right tail corner face", 4, {27, 1, -6.4f}, {29, 3.8f, -3.5f}, 11.4427, SKIP, body},
        {"roof", 4, {14, 7, -3.5f}, {20, 7, 3.5f}, 41.65, SKIP, body},
        {"bonnet", 41, {2, 2.8f, -6.5f}, {10.8f, 4.2f, 6.5f}, 81.4853, SKIP, body},
        {"left windscreen pillar", 3, {10.5f, 4.1f, 3.2f}, {14.1f, 6.9f, 5.7f}, 2.7364, SKIP, body},
        {"right windscreen pillar",
         3,
         {10.5f, 4.1f, -5.7f},
         {14.1f, 6.9f, -3.2f},
         2.7364,
         SKIP,
         body},
        {"left door pillar", 3, {16.8f, 4, 3.4f}, {18.2f, 6.9f, 6.4f}, 1.669, SKIP, body},
        {"right door pillar", 3, {16.8f, 4, -6.4f}, {18.2f, 6.9f, -3.4f}, 1.669, SKIP, body},
        {"left rear pillar", 3, {19, 4, 3.4f}, {28, 6.9f, 5.5f}, 12.5801, SKIP, body},
        {"right rear pillar", 3, {19, 4, -5.5f}, {28, 6.9f, -3.4f}, 12.5801, SKIP, body},
        {"rear window trim",
         12,
         {25.05f, 5.95f, -4.6f},
         {25.15f, 6.25f, 4.6f},
         SKIP,
         box_surface(0.1, 0.3, 9.2),
         body},
        {"rear window", 4, {19.9f, 5.8f, -4.6f}, {25, 7, 4.6f}, 41.9905, SKIP, GLASS},
        {"windscreen", 4, {9, 4, -5}, {14.1f, 6.9f, 5}, 43.8275, SKIP, GLASS},
        {"left side window", 3, {10.5f, 4.1f, 3.25f}, {21, 6.95f, 5.45f}, 28.3201, SKIP, GLASS},
        {"right side window", 3, {10.5f, 4.1f, -5.45f}, {21, 6.95f, -3.25f}, 28.3201, SKIP, GLASS},
        {"tail panel", 3, {27, 1, -3.5f}, {27, 3.8f, 3.5f}, 19.6, SKIP, DARK},
        {"left spoiler support", 5, {25, 4.5f, 4}, {30, 6.8f, 4}, 4.5938, SKIP, DARK},
        {"right spoiler support", 5, {25, 4.5f, -4}, {30, 6.8f, -4}, 4.5938, SKIP, DARK},
        {"spoiler", 12, {28, 6.625f, -4}, {30, 6.875f, 4}, SKIP, box_surface(2, 0.25, 8), DARK},
        wheel("front right wheel", {7.75f, 1.25f, -6.5f}, 1.2f),
        wheel("front left wheel", {7.75f, 1.25f, 6.5f}, 1.2f),
        wheel("rear right wheel", {23, 1.25f, -6.5f}, 1.25f),
        wheel("rear left wheel", {23, 1.25f, 6.5f}, 1.25f),
    };
}

class PieceFiguresGl : public testing::Test {
protected:
    void SetUp() override {
        reset_race_state();
        glDisable(GL_TEXTURE_2D);
    }
};

TEST_F(PieceFiguresGl, SingleSeaterPiecesInBothPaints) {
    struct Paint {
        int paint;
        Rgba body, helmet;
    };
    for (const Paint& p :
         {Paint{PAINT_BLUE, BLUE_BODY, GREEN_HELMET}, Paint{PAINT_RED, RED_BODY, YELLOW_HELMET}}) {
        SCOPED_TRACE(p.paint == PAINT_BLUE ? "blue" : "red");
        const auto captured = capture_in_material_colours([&] {
            glScalef(CAR_CAPTURE_SCALE, CAR_CAPTURE_SCALE, CAR_CAPTURE_SCALE);
            primary_model.draw(p.paint, 0);
        });
        expect_rows(captured, primary_rows(p.body, p.helmet),
                    [](const Point& at) { return model_units(at, 0); });
    }
}

TEST_F(PieceFiguresGl, CoupePiecesInBothPaints) {
    for (int paint : {PAINT_BLUE, PAINT_RED}) {
        SCOPED_TRACE(paint == PAINT_BLUE ? "blue" : "red");
        const auto captured = capture_in_material_colours([&] {
            glScalef(CAR_CAPTURE_SCALE, CAR_CAPTURE_SCALE, CAR_CAPTURE_SCALE);
            alternate_model.draw(paint, 0);
        });
        expect_rows(captured, alternate_rows(paint == PAINT_BLUE ? BLUE_BODY : RED_BODY),
                    [](const Point& at) { return model_units(at, 15); });
    }
}

// ---------------------------------------------------------------------------
// The scenery and the floor, in world units, drawn as the scene draws them.

constexpr Rgba NEAR_WHITE = {0.95f, 0.95f, 0.95f, 1};
constexpr Rgba WALL_GREY = {0.8f, 0.8f, 0.8f, 1};
constexpr Rgba WINDOW_BLUE = {0.4f, 0.25f, 0.85f, 1};
constexpr Rgba GROUND_GREEN = {0.1f, 0.6f, 0.2f, 0.6f};
// Any colour the caller sets; the track is drawn unlit in it.
constexpr Rgba TRACK_COLOUR = {0.3f, 0.4f, 0.5f, 0.6f};

enum class Group { grandstands, buildings, boards, spinning_sign, floor };

struct SceneRow {
    Group group;
    Row row;
};

// A pole: an open cylinder of radius 0.05 and height 3 with 30 slices and
// stacks.
constexpr int POLE_TRIANGLES = 2 * 30 * 30;
const double POLE_SIDE = cylinder_side(0.05, 3, 30);

// The stand model's faces (seven bench boxes, fourteen struts of four faces,
// two stringers of four and two front posts of four, two back posts of
// three), worked out face by face under the scale (0.14, 0.04, 0.04).
constexpr double GRANDSTAND_SURFACE = 5.440566;

// Where the sign poles stand: 1 either side of the sign's centre along its
// turned board, at 45 degrees.
constexpr float R = 0.70711f;

std::vector<SceneRow> scenery_rows() {
    using G = Group;
    return {
        {G::grandstands,
         {"first grandstand",
          240,
          {7.12f, -0.18f, -2.34f},
          {7.88f, 1.3f, -0.66f},
          SKIP,
          GRANDSTAND_SURFACE,
          NEAR_WHITE}},
        {G::grandstands,
         {"second grandstand",
          240,
          {7.12f, -0.18f, 0.66f},
          {7.88f, 1.3f, 2.34f},
          SKIP,
          GRANDSTAND_SURFACE,
          NEAR_WHITE}},
        {G::buildings,
         {"first building's walls and roof", 8, {8, 0, 3.5f}, {11, 5, 8.5f}, SKIP, 70, WALL_GREY}},
        {G::buildings,
         {"first building's window", 2, {7.9f, 1, 4}, {7.9f, 4, 8}, 12, SKIP, WINDOW_BLUE}},
        {G::buildings,
         {"first building's window frame and mullions",
          4 + 14,
          {7.85f, 1, 4},
          {7.85f, 4, 8},
          14 + 7 * 3 + 7 * 4,
          SKIP,
          NEAR_WHITE}},
        {G::buildings,
         {"second building's walls and roof",
          8,
          {8, 0, -8.5f},
          {11, 5, -3.5f},
          SKIP,
          70,
          WALL_GREY}},
        {G::buildings,
         {"second building's window", 2, {7.9f, 1, -8}, {7.9f, 4, -4}, 12, SKIP, WINDOW_BLUE}},
        {G::buildings,
         {"second building's window frame and mullions",
          4 + 14,
          {7.85f, 1, -8},
          {7.85f, 4, -4},
          14 + 7 * 3 + 7 * 4,
          SKIP,
          NEAR_WHITE}},
        {G::boards,
         {"first sign, poles and board",
          2 * POLE_TRIANGLES + 4,
          {-5 - R - 0.05f, 0, -13 - R - 0.05f},
          {-5 + R + 0.05f, 3, -13 + R + 0.05f},
          SKIP,
          2 * POLE_SIDE + 2 * (2 * 1),
          NEAR_WHITE}},
        {G::boards,
         {"second sign, poles and board",
          2 * POLE_TRIANGLES + 4,
          {-5 - R - 0.05f, 0, 13 - R - 0.05f},
          {-5 + R + 0.05f, 3, 13 + R + 0.05f},
          SKIP,
          2 * POLE_SIDE + 2 * (2 * 2),
          NEAR_WHITE}},
        {G::boards,
         {"banner over the track, poles and board",
          2 * POLE_TRIANGLES + 4,
          {2.45f, 0, -0.55f},
          {6.55f, 3, -0.45f},
          SKIP,
          2 * POLE_SIDE + 2 * (4 * 1),
          NEAR_WHITE}},
        {G::boards,
         {"banner behind the stands, poles and board",
          2 * POLE_TRIANGLES + 2,
          {8.95f, 0, -2.05f},
          {9.05f, 3, 2.05f},
          SKIP,
          2 * POLE_SIDE + 4 * 2,
          NEAR_WHITE}},
        {G::spinning_sign,
         {"spinning sign's frame",
          3,
          {9, 6, -6.75f},
          {9, 7, -5.25f},
          1 + 1.5 + 1,
          SKIP,
          NEAR_WHITE}},
        {G::spinning_sign,
         {"spinning panel",
          4,
          {8.985f, 6, -6.75f},
          {9.015f, 7, -5.25f},
          SKIP,
          2 * 1.5,
          NEAR_WHITE}},
        // 30 slices and stacks, apex up.
        {G::spinning_sign,
         {"spinning sign's cone",
          THE_REST,
          {8.75f, 5, -6.25f},
          {9.25f, 6, -5.75f},
          SKIP,
          SKIP,
          NEAR_WHITE}},
    };
}

// Half of an annulus from radius 3 to 6 in 50 slices of 3.6 degrees.
const double TRACK_END_AREA = 0.5 * (6 * 6 - 3 * 3) * 50 * std::sin(PI / 50);

std::vector<SceneRow> floor_rows() {
    using G = Group;
    return {
        {G::floor,
         {"track end at -z",
          2 * 50 * 50,
          {-6, -0.015f, -14},
          {6, -0.015f, -8},
          TRACK_END_AREA,
          SKIP,
          TRACK_COLOUR}},
        {G::floor,
         {"track end at +z",
          2 * 50 * 50,
          {-6, -0.015f, 8},
          {6, -0.015f, 14},
          TRACK_END_AREA,
          SKIP,
          TRACK_COLOUR}},
        {G::floor,
         {"straight at -x", 2, {-6, -0.015f, -8}, {-3, -0.015f, 8}, 48, SKIP, TRACK_COLOUR}},
        {G::floor,
         {"straight at +x", 2, {3, -0.015f, -8}, {6, -0.015f, 8}, 48, SKIP, TRACK_COLOUR}},
        {G::floor, {"ground", 2, {-7, -0.03f, -15}, {11, -0.03f, 15}, 18 * 30, SKIP, GROUND_GREEN}},
    };
}

// Checks the rows of one group; the others only take their primitives.
void expect_group(const std::vector<CapturedPrimitive>& captured, const std::vector<SceneRow>& rows,
                  Group group) {
    std::vector<Row> all;
    std::vector<bool> checked;
    for (const SceneRow& r : rows) {
        all.push_back(r.row);
        checked.push_back(r.group == group);
    }
    expect_rows(
        captured, all, [](const Point& at) { return at; }, checked);
}

std::vector<CapturedPrimitive> scenery_capture() {
    return capture_in_material_colours([] { environment.draw_scenery(0); });
}

TEST_F(PieceFiguresGl, Grandstands) {
    expect_group(scenery_capture(), scenery_rows(), Group::grandstands);
}

TEST_F(PieceFiguresGl, Buildings) {
    expect_group(scenery_capture(), scenery_rows(), Group::buildings);
}

TEST_F(PieceFiguresGl, SignsAndBanners) {
    expect_group(scenery_capture(), scenery_rows(), Group::boards);
}

TEST_F(PieceFiguresGl, SpinningSign) {
    expect_group(scenery_capture(), scenery_rows(), Group::spinning_sign);
}

TEST_F(PieceFiguresGl, TrackAndGround) {
    const auto captured = capture_in_material_colours([] {
        glColor4fv(TRACK_COLOUR.data());
        environment.draw_track();
        environment.draw_ground();
    });
    expect_group(captured, floor_rows(), Group::floor);
}

}  // namespace
