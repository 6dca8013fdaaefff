// The coupe's outlines: the split ones are covered exactly by their triangles,
// the wheel arches stay open, and the pieces drawn as one polygon are safe to
// draw that way.
#include <gtest/gtest.h>

#include "cars/alternate_car_tables.h"
#include "tests/unit/cars/outline_checks.h"

namespace {

TEST(AlternateOutlines, TrianglesCoverExactlyTheOutline) {
    struct Case {
        const char* name;
        std::vector<Vertex> outline;
        Vertex view;
        const std::vector<ShadedVertex>& (*triangles)();
    };
    const Case cases[] = {
        {"flank", positions(FLANK), SIDE_VIEW, flank_triangles},
        {"rear deck", positions(REAR_DECK), PLAN_VIEW, rear_deck_triangles},
        {"bonnet", positions(BONNET), PLAN_VIEW, bonnet_triangles},
        {"tail corner", positions(TAIL_CORNER), TAIL_VIEW, tail_corner_triangles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_exact_cover(c.outline, c.view, positions(c.triangles()));
    }
}

TEST(AlternateOutlines, FlankTrianglesKeepTheListedNormals) {
    // Where the outline closes on itself at the nose tip, the two listed
    // normals there may blend; everywhere else each vertex keeps its own.
    for (const ShadedVertex& t : flank_triangles()) {
        const bool nose_tip = t.position.x == FLANK[0].position.x &&
                              t.position.y == FLANK[0].position.y && t.position.z == 0;
        if (nose_tip) {
            continue;
        }
        bool listed = false;
        for (const ShadedVertex& v : FLANK) {
            if (v.position.x == t.position.x && v.position.y == t.position.y &&
                v.position.z == t.position.z) {
                listed = true;
                EXPECT_EQ(v.normal.x, t.normal.x);
                EXPECT_EQ(v.normal.z, t.normal.z);
            }
        }
        EXPECT_TRUE(listed) << t.position.x << ", " << t.position.y << ", " << t.position.z;
    }
}

std::vector<Vertex> body_triangles() {
    std::vector<Vertex> body;
    for (float side : {LEFT_SIDE, RIGHT_SIDE}) {
        append(body, positions(flank_triangles(), side));
        append(body, positions(tail_corner_triangles(), side));
        append(body, fan_triangles(positions(WINDSCREEN_PILLAR, side)));
        append(body, fan_triangles(positions(DOOR_PILLAR, side)));
        append(body, fan_triangles(positions(REAR_PILLAR, side)));
    }
    append(body, positions(rear_deck_triangles()));
    append(body, positions(bonnet_triangles()));
    append(body, fan_triangles(positions(ROOF)));
    return body;
}

TEST(AlternateOutlines, WheelArchesStayOpenFromTheSide) {
    const ViewPlane side(SIDE_VIEW);
    const std::vector<Vertex> body = body_triangles();
    // The wheel centres, and points under each arch's top (3.85 over the
    // front wheel, 4.1 over the rear one) and near its feet.
    const Vertex points[] = {{7.75f, 1.25f, 6.5f}, {7.75f, 3.6f, 6.5f}, {5.4f, 1, 6.5f},
                             {10.1f, 1, 6.5f},     {23, 1.25f, 6.5f},   {23, 3.8f, 6.5f},
                             {20.3f, 1, 6.5f},     {25.6f, 1, 6.5f}};
    for (const Vertex& p : points) {
        EXPECT_FALSE(covered(p, body, side)) << p.x << ", " << p.y;
    }
    // Between the arches and above them the flank is closed.
    EXPECT_TRUE(covered({15, 2, 6.5f}, body, side));
    EXPECT_TRUE(covered({7.75f, 4, 6.5f}, body, side));
}

TEST(AlternateOutlines, PiecesDrawnAsOnePolygonAreFanSafe) {
    struct Piece {
        const char* name;
        std::vector<Vertex> outline;
        Vertex view;
    };
    const Piece pieces[] = {
        {"roof", positions(ROOF), PLAN_VIEW},
        {"windscreen pillar", positions(WINDSCREEN_PILLAR), {-1, 1, 1}},
        {"door pillar", positions(DOOR_PILLAR), {0, 1, 1}},
        {"rear pillar", positions(REAR_PILLAR), {0, 1, 1}},
        {"rear window", positions(REAR_WINDOW), {1, 1, 0}},
        {"windscreen", positions(COUPE_WINDSCREEN), {-1, 1, 0}},
        {"side window", positions(SIDE_WINDOW), {0, 1, 1}},
        {"tail panel", positions(TAIL_PANEL), TAIL_VIEW},
        {"spoiler support", positions(SPOILER_SUPPORT), SIDE_VIEW},
    };
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.name);
        expect_fan_safe(p.outline, p.view);
    }
}

}  // namespace
