// Outlines split into triangles with GLU's tessellator. The builds without
// GLU (the GL 1.1 layer, the browser) take the same triangles from the table
// the build made with this same code ahead of time (cars/split_outline_table.h).
#include "cars/outline_tessellation.h"

#include "gfx/gl_api.h"

#if defined(DRAVELLE_GL_LAYER)
#include <cstdio>
#include <cstdlib>

#include "cars/split_outline_table.h"
#else
#include <array>
#include <cmath>
#include <deque>
#endif

Vertex plane_normal(const Vertex* outline, int count) {
    double n[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
        const Vertex& a = outline[i];
        const Vertex& b = outline[(i + 1) % count];
        n[0] += (static_cast<double>(a.y) - b.y) * (static_cast<double>(a.z) + b.z);
        n[1] += (static_cast<double>(a.z) - b.z) * (static_cast<double>(a.x) + b.x);
        n[2] += (static_cast<double>(a.x) - b.x) * (static_cast<double>(a.y) + b.y);
    }
    return {static_cast<GLfloat>(n[0]), static_cast<GLfloat>(n[1]), static_cast<GLfloat>(n[2])};
}

std::vector<ShadedVertex> tessellate_outline(const Vertex* outline, int count, Vertex n,
                                             Vertex across) {
    std::vector<ShadedVertex> shaded;
    shaded.reserve(count);
    for (int i = 0; i < count; ++i) {
        shaded.push_back({outline[i], n});
    }
    return tessellate_outline(shaded.data(), count, across);
}

#if defined(DRAVELLE_GL_LAYER)

// The layer has no tessellator: the build split every outline the models
// split, with GLU and the code below, into a table.
std::vector<ShadedVertex> tessellate_outline(const ShadedVertex* outline, int count,
                                             Vertex across) {
    const SplitOutline* split = find_split_outline(outline, count, across);
    if (split == nullptr) {
        std::fprintf(stderr,
                     "dravelle: an outline of %d vertices was not split by the build "
                     "(tools/outline_tessellator lists the ones it splits)\n",
                     count);
        std::abort();
    }
    return {split->triangles, split->triangles + split->triangle_vertex_count};
}

#else

namespace {

// What the tessellator's callbacks share while one outline is split.
struct Tessellation {
    std::deque<ShadedVertex> vertices;  // the outline's and any made where edges meet
    std::vector<ShadedVertex> triangles;
};

using TessCallback = void(GLAPIENTRY*)();

void GLAPIENTRY on_begin(GLenum, void*) {}

// With an edge-flag callback the tessellator hands out independent triangles
// only, never fans or strips.
void GLAPIENTRY on_edge_flag(GLboolean, void*) {}

void GLAPIENTRY on_vertex(void* vertex_data, void* polygon_data) {
    auto* tess = static_cast<Tessellation*>(polygon_data);
    tess->triangles.push_back(*static_cast<const ShadedVertex*>(vertex_data));
}

void GLAPIENTRY on_end(void*) {}

// Where two edges cross, or the closing vertex meets the first, the
// tessellator asks for one vertex in their place. Its coordinates are those
// of the outline's plane, so the vertex is made from the ones it replaces:
// positions and normals blended by the tessellator's weights.
void GLAPIENTRY on_combine(GLdouble[3], void* vertex_data[4], GLfloat weight[4], void** out_data,
                           void* polygon_data) {
    auto* tess = static_cast<Tessellation*>(polygon_data);
    ShadedVertex made{{0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        if (vertex_data[i] == nullptr) {
            continue;
        }
        const ShadedVertex& v = *static_cast<const ShadedVertex*>(vertex_data[i]);
        made.position.x += weight[i] * v.position.x;
        made.position.y += weight[i] * v.position.y;
        made.position.z += weight[i] * v.position.z;
        made.normal.x += weight[i] * v.normal.x;
        made.normal.y += weight[i] * v.normal.y;
        made.normal.z += weight[i] * v.normal.z;
    }
    tess->vertices.push_back(made);
    *out_data = &tess->vertices.back();
}

using Vector = std::array<double, 3>;

Vector cross(const Vector& a, const Vector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vector unit(const Vector& a) {
    const double length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    return {a[0] / length, a[1] / length, a[2] / length};
}

double dot(const Vector& a, const Vertex& p) {
    return a[0] * p.x + a[1] * p.y + a[2] * p.z;
}

// Two axes of the plane at right angles to `across`. GLU would project along
// the largest axis of any normal it is given; here the projection is true for
// every normal, and for a normal along an axis it is exactly GLU's own, so an
// outline split across an axis comes out as GLU alone would split it.
struct PlaneAxes {
    Vector s, t;
};

PlaneAxes plane_axes(Vertex across) {
    const Vector n = unit({across.x, across.y, across.z});
    int longest = 0;
    for (int i = 1; i < 3; ++i) {
        if (std::fabs(n[i]) > std::fabs(n[longest])) {
            longest = i;
        }
    }
    Vector s = {0, 0, 0};
    s[(longest + 1) % 3] = 1;
    const double along = s[0] * n[0] + s[1] * n[1] + s[2] * n[2];
    s = unit({s[0] - along * n[0], s[1] - along * n[1], s[2] - along * n[2]});
    return {s, unit(cross(n, s))};
}

}  // namespace

std::vector<ShadedVertex> tessellate_outline(const ShadedVertex* outline, int count,
                                             Vertex across) {
    Tessellation tess;
    const PlaneAxes plane = plane_axes(across);
    std::vector<std::array<GLdouble, 3> > coords;
    coords.reserve(count);
    for (int i = 0; i < count; ++i) {
        tess.vertices.push_back(outline[i]);
        const Vertex& p = outline[i].position;
        coords.push_back({dot(plane.s, p), dot(plane.t, p), 0});
    }

    GLUtesselator* tessellator = gluNewTess();
    gluTessCallback(tessellator, GLU_TESS_BEGIN_DATA, reinterpret_cast<TessCallback>(on_begin));
    gluTessCallback(tessellator, GLU_TESS_EDGE_FLAG_DATA,
                    reinterpret_cast<TessCallback>(on_edge_flag));
    gluTessCallback(tessellator, GLU_TESS_VERTEX_DATA, reinterpret_cast<TessCallback>(on_vertex));
    gluTessCallback(tessellator, GLU_TESS_END_DATA, reinterpret_cast<TessCallback>(on_end));
    gluTessCallback(tessellator, GLU_TESS_COMBINE_DATA, reinterpret_cast<TessCallback>(on_combine));
    gluTessNormal(tessellator, 0, 0, 1);

    gluTessBeginPolygon(tessellator, &tess);
    gluTessBeginContour(tessellator);
    for (int i = 0; i < count; ++i) {
        gluTessVertex(tessellator, coords[i].data(), &tess.vertices[i]);
    }
    gluTessEndContour(tessellator);
    gluTessEndPolygon(tessellator);
    gluDeleteTess(tessellator);
    return tess.triangles;
}

#endif
