/*
 * Finds ready-made triangles by exact geometry: a linear walk over the generated table compares
 * the view vector, then positions and normals vertex by vertex with plain float equality, so a
 * lookup must pass the very values the table was built from.
 */
#include "cars/split_outline_table.h"

namespace {

#include "cars/split_outline_triangles.inc"

bool same(const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

SplitOutlineTable generated_split_outlines() {
    return {GENERATED_SPLIT_OUTLINES,
            sizeof GENERATED_SPLIT_OUTLINES / sizeof GENERATED_SPLIT_OUTLINES[0]};
}

const SplitOutline* find_split_outline(const ShadedVertex* outline, int count, Vertex across) {
    for (const SplitOutline& split : generated_split_outlines()) {
        // Equal counts keep the vertex loop below inside both arrays, so this test has to come
        // first.
        if (split.outline_count != static_cast<std::size_t>(count) || !same(split.across, across)) {
            continue;
        }
        bool all = true;
        for (int i = 0; i < count && all; ++i) {
            all = same(split.outline[i].position, outline[i].position) &&
                  same(split.outline[i].normal, outline[i].normal);
        }
        if (all) {
            return &split;
        }
    }
    return nullptr;
}
