// One small drawing helper per kind of geometry table record. Each face is one
// GL_POLYGON; lines are lit with the normal given, since they carry none.
// While a piece's geometry is held back (outside the view), each helper still
// leaves the normal and texture coordinate current that its vertices would.
#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

#include "gfx/gl_api.h"
#include "gfx/vertex.h"
#include "gfx/view_culling.h"

inline void set_front_colour(const GLfloat* rgba) {
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, rgba);
}

inline void send_vertex(const Vertex& v) {
    glVertex3f(v.x, v.y, v.z);
}

inline void send_normal(const Vertex& n) {
    glNormal3f(n.x, n.y, n.z);
}

// A table drawn mirrored in z (`side` -1) gives the other side of a
// symmetric piece.
inline void send_vertex(const Vertex& v, float side) {
    glVertex3f(v.x, v.y, side * v.z);
}

inline void send_normal(const Vertex& n, float side) {
    glNormal3f(n.x, n.y, side * n.z);
}

inline void draw_face(const Face& face) {
    send_normal(face.normal);
    if (geometry_skipped()) {
        return;
    }
    glBegin(GL_POLYGON);
    for (const Vertex& v : face.corners) {
        send_vertex(v);
    }
    glEnd();
}

template <std::size_t N>
void draw_faces(const Face (&faces)[N]) {
    for (const Face& face : faces) {
        draw_face(face);
    }
}

// A face held back still leaves its last corner's texture coordinate current,
// as drawing it would.
template <class Corner, std::size_t N>
void leave_last_tex_coord(const Corner (&corners)[N]) {
    glTexCoord2f(corners[N - 1].tex.s, corners[N - 1].tex.t);
}

inline void draw_textured_face(const TexturedFace& face) {
    send_normal(face.normal);
    if (geometry_skipped()) {
        leave_last_tex_coord(face.corners);
        return;
    }
    glBegin(GL_POLYGON);
    for (const TexturedCorner& v : face.corners) {
        glTexCoord2f(v.tex.s, v.tex.t);
        send_vertex(v.at);
    }
    glEnd();
}

template <std::size_t N>
void draw_textured_faces(const TexturedFace (&faces)[N]) {
    for (const TexturedFace& face : faces) {
        draw_textured_face(face);
    }
}

// A board between heights `bottom` and `top`.
inline void draw_board_face(const BoardFace& face, float bottom, float top) {
    send_normal(face.normal);
    if (geometry_skipped()) {
        leave_last_tex_coord(face.corners);
        return;
    }
    glBegin(GL_POLYGON);
    for (const BoardCorner& c : face.corners) {
        glTexCoord2f(c.tex.s, c.tex.t);
        glVertex3f(c.x, bottom + c.tex.t * (top - bottom), c.z);
    }
    glEnd();
}

// GL_LINE_LOOP or GL_LINE_STRIP through `points`.
template <std::size_t N>
void draw_polyline(GLenum mode, const Vertex (&points)[N], const Vertex& normal) {
    send_normal(normal);
    if (geometry_skipped()) {
        return;
    }
    glBegin(mode);
    for (const Vertex& v : points) {
        send_vertex(v);
    }
    glEnd();
}

template <std::size_t N>
void draw_lines(const Line (&lines)[N], const Vertex& normal) {
    send_normal(normal);
    if (geometry_skipped()) {
        return;
    }
    glBegin(GL_LINES);
    for (const Line& line : lines) {
        send_vertex(line.from);
        send_vertex(line.to);
    }
    glEnd();
}

// The two ends, the front (-z), the back (+z), the top and the bottom.
inline void draw_box(const Box& b) {
    const Face faces[] = {
        {{-1, 0, 0},
         {{b.x_from, b.y_from, b.z_from},
          {b.x_from, b.y_from, b.z_to},
          {b.x_from, b.y_to, b.z_to},
          {b.x_from, b.y_to, b.z_from}}},
        {{1, 0, 0},
         {{b.x_to, b.y_from, b.z_from},
          {b.x_to, b.y_to, b.z_from},
          {b.x_to, b.y_to, b.z_to},
          {b.x_to, b.y_from, b.z_to}}},
        {{0, 0, -1},
         {{b.x_from, b.y_from, b.z_from},
          {b.x_from, b.y_to, b.z_from},
          {b.x_to, b.y_to, b.z_from},
          {b.x_to, b.y_from, b.z_from}}},
        {{0, 0, 1},
         {{b.x_from, b.y_from, b.z_to},
          {b.x_to, b.y_from, b.z_to},
          {b.x_to, b.y_to, b.z_to},
          {b.x_from, b.y_to, b.z_to}}},
        {{0, 1, 0},
         {{b.x_from, b.y_to, b.z_from},
          {b.x_from, b.y_to, b.z_to},
          {b.x_to, b.y_to, b.z_to},
          {b.x_to, b.y_to, b.z_from}}},
        {{0, -1, 0},
         {{b.x_from, b.y_from, b.z_from},
          {b.x_to, b.y_from, b.z_from},
          {b.x_to, b.y_from, b.z_to},
          {b.x_from, b.y_from, b.z_to}}},
    };
    draw_faces(faces);
}

// The tables describe the car's left side (+z); the right side is the same
// table drawn with z negated.
constexpr float LEFT_SIDE = 1;
constexpr float RIGHT_SIDE = -1;

// One GL_POLYGON with one normal; `side` scales the vertices' z, the normal is
// used as given.
void draw_polygon(const Vertex* vertices, int count, Vertex normal, float side = LEFT_SIDE);

// One GL_POLYGON whose vertices carry their own normals; `side` negates the z
// of both positions and normals for the right side.
void draw_shaded_polygon(const ShadedVertex* vertices, int count, float side = LEFT_SIDE);

// One GL_POLYGON with texture coordinates and one normal.
void draw_textured_polygon(const TexturedVertex* vertices, int count, Vertex normal);

// Independent triangles, as tessellate_outline returns them; `side` as for
// draw_shaded_polygon.
void draw_triangles(const std::vector<ShadedVertex>& triangles, float side = LEFT_SIDE);

template <int N>
void draw_polygon(const Vertex (&vertices)[N], Vertex normal, float side = LEFT_SIDE) {
    draw_polygon(vertices, N, normal, side);
}

template <int N>
void draw_shaded_polygon(const ShadedVertex (&vertices)[N], float side = LEFT_SIDE) {
    draw_shaded_polygon(vertices, N, side);
}

template <int N>
void draw_textured_polygon(const TexturedVertex (&vertices)[N], Vertex normal) {
    draw_textured_polygon(vertices, N, normal);
}
