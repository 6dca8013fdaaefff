// The single-seater's outlines: the split ones are covered exactly by their
// triangles, and the ones drawn as one polygon are safe to draw that way.
#include <gtest/gtest.h>

#include "cars/primary_car_tables.h"
#include "tests/unit/cars/outline_checks.h"

namespace {

struct SplitOutline {
    const char* name;
    std::vector<Vertex> outline;
    Vertex view;
    const std::vector<ShadedVertex>& (*triangles)();
};

std::vector<SplitOutline> split_outlines() {
    return {
        {"side skin", positions(SIDE_SKIN), PLAN_VIEW, side_skin_triangles},
        {"nose top", positions(NOSE_TOP), PLAN_VIEW, nose_top_triangles},
        {"side pod face", positions(SIDE_POD_FACE), SIDE_VIEW, side_pod_face_triangles},
        {"nose side", positions(NOSE_SIDE), SIDE_VIEW, nose_side_triangles},
        {"deck", positions(DECK), PLAN_VIEW, deck_triangles},
    };
}

TEST(PrimaryOutlines, TrianglesCoverExactlyTheOutline) {
    for (const SplitOutline& c : split_outlines()) {
        SCOPED_TRACE(c.name);
        expect_exact_cover(c.outline, c.view, positions(c.triangles()));
    }
}

TEST(PrimaryOutlines, TrianglesKeepTheListedVerticesAndNormals) {
    // Every vertex of a triangle is one of the outline's, with its normal.
    const std::vector<ShadedVertex>& triangles = side_skin_triangles();
    // Positions are compared exactly, so each triangle vertex must be a listed vertex carried
    // through unchanged; a point computed during the split, even a hair off, fails here.
    for (const ShadedVertex& t : triangles) {
        bool listed = false;
        for (const ShadedVertex& v : SIDE_SKIN) {
            if (v.position.x == t.position.x && v.position.y == t.position.y &&
                v.position.z == t.position.z) {
                listed = true;
                // The search goes on after a match, so where the outline lists one position more
                // than once, each of those entries must carry this same normal.
                EXPECT_EQ(v.normal.x, t.normal.x);
                EXPECT_EQ(v.normal.y, t.normal.y);
                EXPECT_EQ(v.normal.z, t.normal.z);
            }
        }
        EXPECT_TRUE(listed) << t.position.x << ", " << t.position.y << ", " << t.position.z;
    }
}

// Everything drawn in the body colour, as triangles.
std::vector<Vertex> body_triangles() {
    // Pieces that have a triangle function use that split. The others are fanned, which relies on
    // PiecesDrawnAsOnePolygonAreFanSafe checking each of them.
    std::vector<Vertex> body;
    append(body, fan_triangles(positions(ENGINE_COVER_TOP)));
    append(body, fan_triangles(positions(ENGINE_COVER_FLANKS)));
    // These pieces are added once for each side value, the ones outside the loop just once.
    for (float side : {LEFT_SIDE, RIGHT_SIDE}) {
        append(body, positions(side_skin_triangles(), side));
        append(body, positions(side_pod_face_triangles(), side));
        append(body, positions(nose_side_triangles(), side));
        append(body, fan_triangles(positions(FRONT_WING_LOWER, side)));
        append(body, fan_triangles(positions(FRONT_WING_UPPER, side)));
        append(body, fan_triangles(positions(REAR_WING_END_PLATE, side)));
        append(body, fan_triangles(positions(ROLL_HOOP_FIN, side)));
    }
    append(body, positions(nose_top_triangles()));
    append(body, fan_triangles(positions(REAR_WING_TOP, 4)));
    append(body, fan_triangles(positions(REAR_WING_LOWER)));
    append(body, fan_triangles(positions(WINDSCREEN)));
    return body;
}

TEST(PrimaryOutlines, CockpitOpeningStaysOpenFromAbove) {
    const ViewPlane plan(PLAN_VIEW);
    const std::vector<Vertex> body = body_triangles();
    // The opening spans (0, +-2) to (-5.5, +-1.25) in plan; points at its
    // middle and in its four corners, where the side skins run along it.
    const Vertex points[] = {
        {-2.75f, 3, 0}, {-5.4f, 3, 1.22f}, {-5.4f, 3, -1.22f}, {-0.2f, 3, 1.9f}, {-0.2f, 3, -1.9f}};
    // The opening narrows evenly from a half-width of 2 at x = 0 to 1.25 at x = -5.5. At x = -5.4
    // that leaves about 1.264, so 1.22 lies just inside the rim; at x = -0.2 it leaves about
    // 1.973, so 1.9 does too. A skin reaching slightly over the rim would cover one of these
    // points.
    for (const Vertex& p : points) {
        EXPECT_FALSE(covered(p, body, plan)) << p.x << ", " << p.z;
    }
    // The skins themselves reach the rim: just outside it they cover.
    EXPECT_TRUE(covered({-2.75f, 3, 1.8f}, body, plan));
    // Halfway along, at x = -2.75, the half-width is 1.625, so 1.8 is 0.175 outside the rim. These
    // two checks also keep the ones above from passing merely because the body came out empty.
    EXPECT_TRUE(covered({-2.75f, 3, -1.8f}, body, plan));
}

TEST(PrimaryOutlines, PiecesDrawnAsOnePolygonAreFanSafe) {
    struct Piece {
        const char* name;
        std::vector<Vertex> outline;
        // Each piece carries its own view because the outline is judged as seen along it; the
        // windscreen is judged along its own normal, not in plan or from the side.
        Vertex view;
    };
    // A piece newly drawn as one polygon needs a row here, as does one that body_triangles starts
    // to fan.
    const Piece pieces[] = {
        {"engine cover top", positions(ENGINE_COVER_TOP), PLAN_VIEW},
        {"engine cover flanks", positions(ENGINE_COVER_FLANKS), PLAN_VIEW},
        {"front wing lower", positions(FRONT_WING_LOWER), PLAN_VIEW},
        {"front wing upper", positions(FRONT_WING_UPPER), PLAN_VIEW},
        {"rear wing top", positions(REAR_WING_TOP, 4), PLAN_VIEW},
        {"rear wing lower", positions(REAR_WING_LOWER), PLAN_VIEW},
        {"rear wing end plate", positions(REAR_WING_END_PLATE), SIDE_VIEW},
        {"roll hoop fin", positions(ROLL_HOOP_FIN), SIDE_VIEW},
        {"windscreen", positions(WINDSCREEN), WINDSCREEN_NORMAL},
        {"rear wing under plate", positions(REAR_WING_UNDER), PLAN_VIEW},
        {"cockpit opening", positions(COCKPIT_OPENING), PLAN_VIEW},
    };
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.name);
        expect_fan_safe(p.outline, p.view);
    }
}

}  // namespace
