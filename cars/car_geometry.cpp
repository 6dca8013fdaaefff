#include "cars/car_geometry.h"

#include <GL/glu.h>
#include <GL/glut.h>

#include <array>
#include <deque>

#include "cars/car_lists.h"

namespace {

void vertex(const Point3& p, float side) {
    glVertex3f(p.x, p.y, side * p.z);
}

void normal(const Point3& n, float side) {
    glNormal3f(n.x, n.y, side * n.z);
}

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

// Where two listed vertices coincide in the view, or two edges cross, the
// tessellator asks for one vertex in their place: it sits at the position the
// tessellator gives, with the normals blended by its weights.
void GLAPIENTRY on_combine(GLdouble coords[3], void* vertex_data[4], GLfloat weight[4],
                           void** out_data, void* polygon_data) {
    auto* tess = static_cast<Tessellation*>(polygon_data);
    ShadedVertex made{{static_cast<GLfloat>(coords[0]), static_cast<GLfloat>(coords[1]),
                       static_cast<GLfloat>(coords[2])},
                      {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        if (vertex_data[i] == nullptr) {
            continue;
        }
        const Point3& n = static_cast<const ShadedVertex*>(vertex_data[i])->normal;
        made.normal.x += weight[i] * n.x;
        made.normal.y += weight[i] * n.y;
        made.normal.z += weight[i] * n.z;
    }
    tess->vertices.push_back(made);
    *out_data = &tess->vertices.back();
}

}  // namespace

void draw_polygon(const Point3* vertices, int count, Point3 n, float side) {
    glNormal3f(n.x, n.y, n.z);
    glBegin(GL_POLYGON);
    for (int i = 0; i < count; ++i) {
        vertex(vertices[i], side);
    }
    glEnd();
}

void draw_shaded_polygon(const ShadedVertex* vertices, int count, float side) {
    glBegin(GL_POLYGON);
    for (int i = 0; i < count; ++i) {
        normal(vertices[i].normal, side);
        vertex(vertices[i].position, side);
    }
    glEnd();
}

void draw_textured_polygon(const TexturedVertex* vertices, int count, Point3 n) {
    glNormal3f(n.x, n.y, n.z);
    glBegin(GL_POLYGON);
    for (int i = 0; i < count; ++i) {
        glTexCoord2f(vertices[i].s, vertices[i].t);
        vertex(vertices[i].position, LEFT_SIDE);
    }
    glEnd();
}

void draw_triangles(const std::vector<ShadedVertex>& triangles, float side) {
    glBegin(GL_TRIANGLES);
    for (const ShadedVertex& v : triangles) {
        normal(v.normal, side);
        vertex(v.position, side);
    }
    glEnd();
}

std::vector<ShadedVertex> tessellate_outline(const ShadedVertex* outline, int count, Point3 view) {
    Tessellation tess;
    std::vector<std::array<GLdouble, 3>> coords;
    coords.reserve(count);
    for (int i = 0; i < count; ++i) {
        tess.vertices.push_back(outline[i]);
        const Point3& p = outline[i].position;
        coords.push_back({p.x, p.y, p.z});
    }

    GLUtesselator* tessellator = gluNewTess();
    gluTessCallback(tessellator, GLU_TESS_BEGIN_DATA, reinterpret_cast<TessCallback>(on_begin));
    gluTessCallback(tessellator, GLU_TESS_EDGE_FLAG_DATA,
                    reinterpret_cast<TessCallback>(on_edge_flag));
    gluTessCallback(tessellator, GLU_TESS_VERTEX_DATA, reinterpret_cast<TessCallback>(on_vertex));
    gluTessCallback(tessellator, GLU_TESS_END_DATA, reinterpret_cast<TessCallback>(on_end));
    gluTessCallback(tessellator, GLU_TESS_COMBINE_DATA, reinterpret_cast<TessCallback>(on_combine));
    gluTessNormal(tessellator, view.x, view.y, view.z);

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

std::vector<ShadedVertex> tessellate_outline(const Point3* outline, int count, Point3 n,
                                             Point3 view) {
    std::vector<ShadedVertex> shaded;
    shaded.reserve(count);
    for (int i = 0; i < count; ++i) {
        shaded.push_back({outline[i], n});
    }
    return tessellate_outline(shaded.data(), count, view);
}

void draw_wheel(Point3 centre, float steer, float width, float spin) {
    glPushMatrix();
    glTranslatef(centre.x, centre.y, centre.z);
    if (steer != 0) {
        glRotatef(steer, 0, 1, 0);
    }
    glScalef(1, 1, width);
    glRotatef(spin, 0, 0, 1);
    call_car_list(CarPiece::wheel, 0);
    glPopMatrix();
}

void draw_wheel_torus() {
    glutSolidTorus(WHEEL_TUBE_RADIUS, WHEEL_RING_RADIUS, WHEEL_SIDES, WHEEL_RINGS);
}
