// The triangles the build split the outlines into ahead of time (for the
// builds without GLU) are exactly the ones GLU's tessellator gives the
// desktop at run time, and every outline the models split has its entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cars/alternate_car_tables.h"
#include "cars/primary_car_tables.h"
#include "cars/split_outline_table.h"

namespace {

// Equality is exact, with no tolerance: the stored triangles must hold the same floats the
// tessellator returns, normals included.
bool same(const ShadedVertex& a, const ShadedVertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y &&
           a.position.z == b.position.z && a.normal.x == b.normal.x && a.normal.y == b.normal.y &&
           a.normal.z == b.normal.z;
}

void expect_same_triangles(const SplitOutline& split, const std::vector<ShadedVertex>& run_time) {
    // A different count ends this helper at once, so the loop below never indexes past the stored
    // triangles.
    ASSERT_EQ(split.triangle_vertex_count, run_time.size());
    for (std::size_t i = 0; i < run_time.size(); ++i) {
        EXPECT_TRUE(same(split.triangles[i], run_time[i])) << "vertex " << i;
    }
}

TEST(SplitOutlineTable, HoldsWhatTheTessellatorGivesAtRunTime) {
    for (const SplitOutline& split : generated_split_outlines()) {
        SCOPED_TRACE(split.name);
        // Two empty lists would compare as equal, so an entry without triangles is ruled out
        // first.
        EXPECT_GT(split.triangle_vertex_count, 0u);
        expect_same_triangles(
            split,
            tessellate_outline(split.outline, static_cast<int>(split.outline_count), split.across));
    }
}

TEST(SplitOutlineTable, HasEveryOutlineTheModelsSplitAndNoOther) {
    struct Case {
        const char* name;
        const std::vector<ShadedVertex>& (*triangles)();
    };
    const Case cases[] = {
        {"side skin", side_skin_triangles},
        {"nose top", nose_top_triangles},
        {"side pod face", side_pod_face_triangles},
        {"nose side", nose_side_triangles},
        {"deck", deck_triangles},
        {"flank", flank_triangles},
        {"rear deck", rear_deck_triangles},
        {"bonnet", bonnet_triangles},
        {"tail corner", tail_corner_triangles},
    };
    // The count and the search by name work together: with as many entries as cases and every
    // distinct name found, there is no room for an extra or repeated entry.
    EXPECT_EQ(generated_split_outlines().count, std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SplitOutline* found = nullptr;
        for (const SplitOutline& split : generated_split_outlines()) {
            if (std::string(split.name) == c.name) {
                // The pointer is used after this loop, so the entries must outlive the object the
                // range was taken from.
                found = &split;
            }
        }
        ASSERT_NE(found, nullptr);
        // Here the models' own triangles are compared, which ties the entry to what is drawn and
        // not just to its stored outline.
        expect_same_triangles(*found, c.triangles());
        // And the run-time split finds its entry by the outline itself.
        EXPECT_EQ(find_split_outline(found->outline, static_cast<int>(found->outline_count),
                                     found->across),
                  found);
    }
}

TEST(SplitOutlineTable, FindsNoEntryForAnOutlineItDoesNotHold) {
    const SplitOutline& first = *generated_split_outlines().begin();
    // The change is made on a copy; count and direction stay the same, so a single vertex 0.25
    // away must be enough to miss.
    std::vector<ShadedVertex> moved(first.outline, first.outline + first.outline_count);
    moved[0].position.x += 0.25f;
    EXPECT_EQ(find_split_outline(moved.data(), static_cast<int>(moved.size()), first.across),
              nullptr);
    // Now the outline is untouched and only the direction differs, so the lookup has to compare
    // both.
    Vertex turned = first.across;
    turned.x += 1;
    EXPECT_EQ(find_split_outline(first.outline, static_cast<int>(first.outline_count), turned),
              nullptr);
}

}  // namespace
