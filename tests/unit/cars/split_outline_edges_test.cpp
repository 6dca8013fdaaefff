// Every outline of both models that is split into triangles, checked in 3D:
// the triangles' outer edges are exactly the outline's listed edges and every
// listed vertex is drawn; seen as it is meant to be seen, the outline is
// covered without folds. A split made in a view where two listed vertices
// fall on one point merges them, and the drawn surface loses listed edges.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cars/alternate_car_tables.h"
#include "cars/primary_car_tables.h"
#include "tests/unit/cars/outline_checks.h"

namespace {

using Key = std::tuple<float, float, float>;
using Edge = std::pair<Key, Key>;

Key key(Vertex p) {
    return {p.x, p.y, p.z};
}

Edge edge(Vertex a, Vertex b) {
    const Key ka = key(a), kb = key(b);
    return ka < kb ? Edge{ka, kb} : Edge{kb, ka};
}

std::string text(const Key& k) {
    return "(" + std::to_string(std::get<0>(k)) + ", " + std::to_string(std::get<1>(k)) + ", " +
           std::to_string(std::get<2>(k)) + ")";
}

std::string text(const Edge& e) {
    return text(e.first) + " - " + text(e.second);
}

// The edges between consecutive listed vertices, the last back to the first;
// a closing vertex that repeats the first adds no edge.
std::set<Edge> listed_edges(const std::vector<Vertex>& outline) {
    std::set<Edge> edges;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vertex a = outline[i], b = outline[(i + 1) % outline.size()];
        if (key(a) != key(b)) {
            edges.insert(edge(a, b));
        }
    }
    return edges;
}

// The normal of a closed outline's best plane: Newell's sum over its edges.
Vertex own_plane(const std::vector<Vertex>& outline) {
    double n[3] = {0, 0, 0};
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vertex a = outline[i], b = outline[(i + 1) % outline.size()];
        n[0] += (a.y - b.y) * (a.z + b.z);
        n[1] += (a.z - b.z) * (a.x + b.x);
        n[2] += (a.x - b.x) * (a.y + b.y);
    }
    return {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
}

struct SplitOutline {
    const char* name;
    std::vector<Vertex> outline;
    Vertex seen_along;  // the view the outline is drawn to be seen in
    const std::vector<ShadedVertex>& (*triangles)();
};

std::vector<SplitOutline> split_outlines() {
    return {
        {"single-seater side skin", positions(SIDE_SKIN), PLAN_VIEW, side_skin_triangles},
        {"single-seater nose top", positions(NOSE_TOP), PLAN_VIEW, nose_top_triangles},
        {"single-seater side pod face", positions(SIDE_POD_FACE), SIDE_VIEW,
         side_pod_face_triangles},
        {"single-seater nose side", positions(NOSE_SIDE), SIDE_VIEW, nose_side_triangles},
        {"single-seater deck", positions(DECK), PLAN_VIEW, deck_triangles},
        {"coupe flank", positions(FLANK), SIDE_VIEW, flank_triangles},
        {"coupe rear deck", positions(REAR_DECK), PLAN_VIEW, rear_deck_triangles},
        {"coupe bonnet", positions(BONNET), PLAN_VIEW, bonnet_triangles},
        // Bent round a box corner: from behind, two pairs of its corners
        // coincide; it is seen as a whole across its own plane.
        {"coupe tail corner", positions(TAIL_CORNER), own_plane(positions(TAIL_CORNER)),
         tail_corner_triangles},
    };
}

TEST(SplitOutlines, OuterEdgesAreTheListedEdgesAndEveryListedVertexIsDrawn) {
    for (const SplitOutline& c : split_outlines()) {
        SCOPED_TRACE(c.name);
        const std::vector<Vertex> triangles = positions(c.triangles());
        ASSERT_FALSE(triangles.empty());
        ASSERT_EQ(triangles.size() % 3, 0u);

        // An edge inside the surface is shared by two triangles; an outer
        // edge belongs to one.
        std::map<Edge, int> uses;
        std::set<Key> drawn;
        for (size_t i = 0; i < triangles.size(); i += 3) {
            for (int k = 0; k < 3; ++k) {
                uses[edge(triangles[i + k], triangles[i + (k + 1) % 3])] += 1;
                drawn.insert(key(triangles[i + k]));
            }
        }
        std::set<Edge> outer;
        for (const auto& [e, count] : uses) {
            EXPECT_LE(count, 2) << "edge used " << count << " times: " << text(e);
            if (count == 1) {
                outer.insert(e);
            }
        }
        const std::set<Edge> listed = listed_edges(c.outline);
        for (const Edge& e : listed) {
            EXPECT_EQ(outer.count(e), 1u) << "listed edge not an outer edge: " << text(e);
        }
        for (const Edge& e : outer) {
            EXPECT_EQ(listed.count(e), 1u) << "outer edge not listed: " << text(e);
        }
        for (const Vertex& p : c.outline) {
            EXPECT_EQ(drawn.count(key(p)), 1u) << "listed vertex not drawn: " << text(key(p));
        }
    }
}

TEST(SplitOutlines, TrianglesCoverTheOutlineWithoutFoldingWhereItIsSeen) {
    for (const SplitOutline& c : split_outlines()) {
        SCOPED_TRACE(c.name);
        const std::vector<Vertex> triangles = positions(c.triangles());
        expect_exact_cover(c.outline, c.seen_along, triangles);
        // All triangles turn the same way there: none lies folded back over
        // its neighbours.
        const ViewPlane plane(c.seen_along);
        int clockwise = 0, counterclockwise = 0;
        for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
            const double twice = cross2(plane.flat(triangles[i]), plane.flat(triangles[i + 1]),
                                        plane.flat(triangles[i + 2]));
            if (std::fabs(twice) > 1e-9) {  // a sliver along a straight edge covers nothing
                (twice < 0 ? clockwise : counterclockwise) += 1;
            }
        }
        EXPECT_TRUE(clockwise == 0 || counterclockwise == 0)
            << clockwise << " clockwise, " << counterclockwise << " counterclockwise";
    }
}

}  // namespace
