// The car models' outlines as the build split them with GLU's tessellator
// ahead of time (tools/outline_tessellator), for the builds that draw without
// GLU: there tessellate_outline takes its triangles from here.
#pragma once

#include <cstddef>

#include "gfx/vertex.h"

struct SplitOutline {
    const char* name;
    Vertex across;  // the view it was split along
    const ShadedVertex* outline;
    std::size_t outline_count;
    const ShadedVertex* triangles;  // every three vertices one triangle
    std::size_t triangle_vertex_count;
};

struct SplitOutlineTable {
    const SplitOutline* entries;
    std::size_t count;
    const SplitOutline* begin() const { return entries; }
    const SplitOutline* end() const { return entries + count; }
};

// Every outline the build split.
SplitOutlineTable generated_split_outlines();

// The entry for exactly this outline (positions and normals) seen along
// exactly `across`, or nullptr when the build split no such outline.
const SplitOutline* find_split_outline(const ShadedVertex* outline, int count, Vertex across);
