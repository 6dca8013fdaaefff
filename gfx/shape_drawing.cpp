/*
 * Sends polygons and triangles in immediate mode or, while geometry is held back, just the normal
 * and texture coordinate the last vertex would have left current, so later drawing starts from the
 * same GL state either way.
 */
#include "gfx/shape_drawing.h"

void draw_polygon(const Vertex* vertices, int count, Vertex n, float side) {
    glNormal3f(n.x, n.y, n.z);
    if (geometry_skipped()) {
        return;
    }
    glBegin(GL_POLYGON);
    for (int i = 0; i < count; ++i) {
        send_vertex(vertices[i], side);
    }
    glEnd();
}

void draw_shaded_polygon(const ShadedVertex* vertices, int count, float side) {
    // The last vertex is read without a test, so `count` must be at least 1 here.
    if (geometry_skipped()) {
        send_normal(vertices[count - 1].normal, side);
        return;
    }
    glBegin(GL_POLYGON);
    for (int i = 0; i < count; ++i) {
        send_normal(vertices[i].normal, side);
        send_vertex(vertices[i].position, side);
    }
    glEnd();
}

void draw_textured_polygon(const TexturedVertex* vertices, int count, Vertex n) {
    glNormal3f(n.x, n.y, n.z);
    if (geometry_skipped()) {
        glTexCoord2f(vertices[count - 1].s, vertices[count - 1].t);
        return;
    }
    glBegin(GL_POLYGON);
    for (int i = 0; i < count; ++i) {
        glTexCoord2f(vertices[i].s, vertices[i].t);
        send_vertex(vertices[i].position, LEFT_SIDE);
    }
    glEnd();
}

void draw_triangles(const std::vector<ShadedVertex>& triangles, float side) {
    if (geometry_skipped()) {
        // Drawing an empty list would leave the current normal alone, so nothing is sent for one;
        // back() also needs an element.
        if (!triangles.empty()) {
            send_normal(triangles.back().normal, side);
        }
        return;
    }
    glBegin(GL_TRIANGLES);
    for (const ShadedVertex& v : triangles) {
        send_normal(v.normal, side);
        send_vertex(v.position, side);
    }
    glEnd();
}
