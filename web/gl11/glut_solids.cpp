// freeglut's solid cube, sphere, cone and torus: the same vertex and normal
// tables, built with the same float roundings, and drawn as the same
// triangles and strips in the same order. freeglut hands its tables to
// glDrawElements; here each index becomes one immediate-mode vertex, with
// the current normal kept as it was, as vertex arrays leave it.
#include "web/gl11/glu11_target_gl.h"

#include "web/gl11/glut_solids11.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using Floats = std::vector<GLfloat>;
using Indices = std::vector<GLushort>;

constexpr GLfloat PI_F = 3.14159265358979323846f;

// Sines and cosines of n + 1 steps round a circle (half a circle when
// `half`), the last equal to the first; a negative n runs the other way.
struct CircleTable {
    Floats sin, cos;
};

CircleTable circle_table(int n, bool half) {
    const int size = std::abs(n);
    const GLfloat angle = (half ? 1 : 2) * PI_F / static_cast<GLfloat>(n == 0 ? 1 : n);
    CircleTable t{Floats(size + 1), Floats(size + 1)};
    t.sin[0] = 0.0f;
    t.cos[0] = 1.0f;
    for (int i = 1; i < size; ++i) {
        t.sin[i] = static_cast<GLfloat>(std::sin(static_cast<double>(angle * i)));
        t.cos[i] = static_cast<GLfloat>(std::cos(static_cast<double>(angle * i)));
    }
    if (half) {
        t.sin[size] = 0.0f;
        t.cos[size] = -1.0f;
    } else {
        t.sin[size] = t.sin[0];
        t.cos[size] = t.cos[0];
    }
    return t;
}

void put(Floats& out, GLfloat x, GLfloat y, GLfloat z) {
    out.push_back(x);
    out.push_back(y);
    out.push_back(z);
}

// `parts` runs of `per_part` indices: triangle strips, or, as one run,
// independent triangles.
void draw_indexed(const Floats& vertices, const Floats& normals, const Indices& indices, int parts,
                  int per_part) {
    glPushAttrib(GL_CURRENT_BIT);
    for (int p = 0; p < parts; ++p) {
        glBegin(parts > 1 ? GL_TRIANGLE_STRIP : GL_TRIANGLES);
        for (int k = 0; k < per_part; ++k) {
            const int at = 3 * indices[p * per_part + k];
            glNormal3fv(&normals[at]);
            glVertex3fv(&vertices[at]);
        }
        glEnd();
    }
    glPopAttrib();
}

// The cube: six faces of four corners, each face split 0-1-2, 0-2-3.
constexpr GLfloat CUBE_CORNERS[8][3] = {{.5f, .5f, .5f},   {-.5f, .5f, .5f},  {-.5f, -.5f, .5f},
                                        {.5f, -.5f, .5f},  {.5f, -.5f, -.5f}, {.5f, .5f, -.5f},
                                        {-.5f, .5f, -.5f}, {-.5f, -.5f, -.5f}};
constexpr GLfloat CUBE_NORMALS[6][3] = {{0, 0, 1},  {1, 0, 0},  {0, 1, 0},
                                        {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
constexpr int CUBE_FACES[6][4] = {{0, 1, 2, 3}, {0, 3, 4, 5}, {0, 5, 6, 1},
                                  {1, 6, 7, 2}, {7, 4, 3, 2}, {4, 7, 6, 5}};
constexpr int QUAD_SPLIT[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

void dvglutSolidCube(GLdouble size) {
    const GLfloat edge = static_cast<GLfloat>(size);
    Floats vertices, normals;
    Indices indices;
    for (int f = 0; f < 6; ++f) {
        for (int c : CUBE_FACES[f]) {
            const GLfloat* corner = CUBE_CORNERS[c];
            put(vertices, edge * corner[0], edge * corner[1], edge * corner[2]);
            put(normals, CUBE_NORMALS[f][0], CUBE_NORMALS[f][1], CUBE_NORMALS[f][2]);
        }
        for (int k : QUAD_SPLIT) {
            indices.push_back(static_cast<GLushort>(4 * f + k));
        }
    }
    draw_indexed(vertices, normals, indices, 1, static_cast<int>(indices.size()));
}

void dvglutSolidSphere(GLdouble radius_in, GLint slices, GLint stacks) {
    if (slices == 0 || stacks < 2) {
        return;
    }
    const GLfloat radius = static_cast<GLfloat>(radius_in);
    const int count = slices * (stacks - 1) + 2;
    const CircleTable round = circle_table(-slices, false);
    const CircleTable down = circle_table(stacks, true);

    // The top, each stack's ring from the top down, the bottom.
    Floats vertices, normals;
    put(vertices, 0, 0, radius);
    put(normals, 0, 0, 1);
    for (int i = 1; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            const GLfloat x = round.cos[j] * down.sin[i];
            const GLfloat y = round.sin[j] * down.sin[i];
            const GLfloat z = down.cos[i];
            put(vertices, x * radius, y * radius, z * radius);
            put(normals, x, y, z);
        }
    }
    put(vertices, 0, 0, -radius);
    put(normals, 0, 0, -1);

    // One strip per stack, each closed by repeating its first pair.
    const auto last = static_cast<GLushort>(count - 1);
    Indices strips;
    for (int j = 0; j < slices; ++j) {
        strips.push_back(static_cast<GLushort>(j + 1));
        strips.push_back(0);
    }
    strips.push_back(1);
    strips.push_back(0);
    for (int i = 0; i < stacks - 2; ++i) {
        const int offset = 1 + i * slices;
        for (int j = 0; j < slices; ++j) {
            strips.push_back(static_cast<GLushort>(offset + j + slices));
            strips.push_back(static_cast<GLushort>(offset + j));
        }
        strips.push_back(static_cast<GLushort>(offset + slices));
        strips.push_back(static_cast<GLushort>(offset));
    }
    const int offset = 1 + (stacks - 2) * slices;
    for (int j = 0; j < slices; ++j) {
        strips.push_back(last);
        strips.push_back(static_cast<GLushort>(offset + j));
    }
    strips.push_back(last);
    strips.push_back(static_cast<GLushort>(offset));
    draw_indexed(vertices, normals, strips, stacks, (slices + 1) * 2);
}

void dvglutSolidCone(GLdouble base_in, GLdouble height_in, GLint slices, GLint stacks) {
    if (slices == 0 || stacks < 1) {
        return;
    }
    const GLfloat base = static_cast<GLfloat>(base_in);
    const GLfloat height = static_cast<GLfloat>(height_in);
    const GLfloat z_step = height / static_cast<GLfloat>(stacks);
    const GLfloat r_step = base / static_cast<GLfloat>(stacks);
    // The side's normals lean up by the cone's half angle.
    const double slant = std::sqrt(static_cast<double>(height * height + base * base));
    const GLfloat cos_n = static_cast<GLfloat>(height / slant);
    const GLfloat sin_n = static_cast<GLfloat>(base / slant);
    const CircleTable round = circle_table(-slices, false);

    // The base's centre and rim facing down, then each stack's ring facing
    // out, from the base up to the apex.
    Floats vertices, normals;
    GLfloat z = 0;
    GLfloat r = base;
    put(vertices, 0, 0, z);
    put(normals, 0, 0, -1);
    for (int j = 0; j < slices; ++j) {
        put(vertices, round.cos[j] * r, round.sin[j] * r, z);
        put(normals, 0, 0, -1);
    }
    for (int i = 0; i < stacks + 1; ++i) {
        for (int j = 0; j < slices; ++j) {
            put(vertices, round.cos[j] * r, round.sin[j] * r, z);
            put(normals, round.cos[j] * cos_n, round.sin[j] * cos_n, sin_n);
        }
        z += z_step;
        r -= r_step;
    }

    // The base as one strip round its centre, then one strip per stack.
    Indices strips;
    for (int j = 0; j < slices; ++j) {
        strips.push_back(0);
        strips.push_back(static_cast<GLushort>(j + 1));
    }
    strips.push_back(0);
    strips.push_back(1);
    for (int i = 0; i < stacks; ++i) {
        const int offset = 1 + (i + 1) * slices;
        for (int j = 0; j < slices; ++j) {
            strips.push_back(static_cast<GLushort>(offset + j));
            strips.push_back(static_cast<GLushort>(offset + j + slices));
        }
        strips.push_back(static_cast<GLushort>(offset));
        strips.push_back(static_cast<GLushort>(offset + slices));
    }
    draw_indexed(vertices, normals, strips, stacks + 1, (slices + 1) * 2);
}

void dvglutSolidTorus(GLdouble inner_radius, GLdouble outer_radius, GLint sides, GLint rings) {
    if (sides < 2 || rings < 2) {
        return;
    }
    const GLfloat tube = static_cast<GLfloat>(inner_radius);
    const GLfloat ring = static_cast<GLfloat>(outer_radius);
    const CircleTable along = circle_table(rings, false);
    const CircleTable across = circle_table(-sides, false);

    // Ring by ring round the axis, side by side round the tube.
    Floats vertices, normals;
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < sides; ++i) {
            put(vertices, along.cos[j] * (ring + across.cos[i] * tube),
                along.sin[j] * (ring + across.cos[i] * tube), across.sin[i] * tube);
            put(normals, along.cos[j] * across.cos[i], along.sin[j] * across.cos[i], across.sin[i]);
        }
    }

    // One strip per side, all the way round the axis and closed.
    Indices strips;
    for (int i = 0; i < sides; ++i) {
        const int next = i == sides - 1 ? -i : 1;
        for (int j = 0; j < rings; ++j) {
            const int offset = j * sides + i;
            strips.push_back(static_cast<GLushort>(offset));
            strips.push_back(static_cast<GLushort>(offset + next));
        }
        strips.push_back(static_cast<GLushort>(i));
        strips.push_back(static_cast<GLushort>(i + next));
    }
    draw_indexed(vertices, normals, strips, sides, (rings + 1) * 2);
}
