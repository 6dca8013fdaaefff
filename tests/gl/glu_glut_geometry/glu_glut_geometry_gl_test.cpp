// The GLU and GLUT geometry of web/gl11 against Mesa's GLU and freeglut, in
// one process on one GL: each shape is captured in feedback mode from the
// real library and from ours, under lights that turn the normals into colours,
// and the two captures must be the same numbers in the same order.
#define DV_GL11_NO_NAME_MACROS
#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "web/gl11/glu11.h"
#include "web/gl11/glut_solids11.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cars/car_geometry.h"
#include "cars/primary_car_tables.h"
#include "render/scenery_geometry.h"

namespace {

constexpr float REACH = 20;  // half the side of the orthographic box drawn in
constexpr int VIEWPORT = 200;

// Three directional lights, one per colour channel, along +x, +y and +z
// (or, with `sign` -1, along the negative axes): each lit colour channel is
// then one component of the vertex's normal, clamped at zero. The
// normals are used as given (no GL_NORMALIZE), so their lengths show too.
void light_normals_as_colours(float sign) {
    const GLfloat black[4] = {0, 0, 0, 1};
    const GLfloat white[4] = {1, 1, 1, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (int axis = 0; axis < 3; ++axis) {
        const GLenum light = GL_LIGHT0 + axis;
        GLfloat direction[4] = {0, 0, 0, 0};
        direction[axis] = sign;
        GLfloat colour[4] = {0, 0, 0, 1};
        colour[axis] = 1;
        glLightfv(light, GL_POSITION, direction);
        glLightfv(light, GL_AMBIENT, black);
        glLightfv(light, GL_DIFFUSE, colour);
        glLightfv(light, GL_SPECULAR, black);
        glEnable(light);
    }
    glEnable(GL_LIGHTING);
}

// Everything `draw` feeds back, raw: tokens, window positions, lit colours,
// texture coordinates.
std::vector<GLfloat> feedback(const std::function<void()>& draw, float light_sign) {
    std::vector<GLfloat> buffer(1 << 20);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glViewport(0, 0, VIEWPORT, VIEWPORT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-REACH, REACH, -REACH, REACH, -REACH, REACH);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    light_normals_as_colours(light_sign);
    glLoadIdentity();
    // A turn about a slanted axis, so no coordinate is taken straight through.
    glRotatef(30, 1, 2, 3);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    buffer.resize(used < 0 ? 0 : static_cast<std::size_t>(used));
    return buffer;
}

int polygon_count(const std::vector<GLfloat>& captured) {
    // GL_3D_COLOR_TEXTURE: 11 values per vertex after a polygon's token and count.
    int polygons = 0;
    for (std::size_t i = 0; i < captured.size();) {
        if (captured[i] != GL_POLYGON_TOKEN) {
            return -1;
        }
        const int n = static_cast<int>(captured[i + 1]);
        i += 2 + 11 * static_cast<std::size_t>(n);
        ++polygons;
    }
    return polygons;
}

std::array<GLfloat, 3> current_normal() {
    std::array<GLfloat, 4> n{};
    glGetFloatv(GL_CURRENT_NORMAL, n.data());
    return {n[0], n[1], n[2]};
}

struct Shape {
    std::string name;
    std::function<void()> real, ours;
    int polygons;  // triangles the shape is made of, from its slices and stacks
};

// The shapes with the parameters the program draws them with.
std::vector<Shape> shapes() {
    static GLUquadric* real_quadric = gluNewQuadric();
    static DvGluQuadric* our_quadric = dvgluNewQuadric();
    gluQuadricDrawStyle(real_quadric, GLU_FILL);
    dvgluQuadricDrawStyle(our_quadric, GLU_FILL);

    std::vector<Shape> out;
    auto cylinder = [&](const std::string& name, double base, double top, double height, int slices,
                        int stacks) {
        out.push_back({name, [=] { gluCylinder(real_quadric, base, top, height, slices, stacks); },
                       [=] { dvgluCylinder(our_quadric, base, top, height, slices, stacks); },
                       2 * slices * stacks});
    };
    // The track end's half annulus, the sign poles and the debug corner markers
    // (their figures are local to the drawing files), and the axles.
    cylinder("axle (rear)", AXLE_RADIUS, AXLE_RADIUS, REAR_AXLE_LENGTH, AXLE_SLICES, AXLE_STACKS);
    cylinder("axle (front)", AXLE_RADIUS, AXLE_RADIUS, FRONT_AXLE_LENGTH, AXLE_SLICES, AXLE_STACKS);
    cylinder("pole", 0.05, 0.05, 3, 30, 30);
    cylinder("corner marker", 0.01, 0.01, 2, 30, 30);
    cylinder("cone-shaped cylinder", 2, 0.5, 3, 7, 3);  // base and top apart: slanted normals
    out.push_back({"track end", [] { gluPartialDisk(real_quadric, 3, 6, 50, 50, -90, 180); },
                   [] { dvgluPartialDisk(our_quadric, 3, 6, 50, 50, -90, 180); }, 2 * 50 * 50});
    out.push_back({"full disk with a centre", [] { gluDisk(real_quadric, 0, 5, 12, 4); },
                   [] { dvgluDisk(our_quadric, 0, 5, 12, 4); }, 12 + 2 * 12 * 3});
    out.push_back({"partial disk swept backwards",
                   [] { gluPartialDisk(real_quadric, 1, 4, 9, 2, 30, -100); },
                   [] { dvgluPartialDisk(our_quadric, 1, 4, 9, 2, 30, -100); }, 2 * 9 * 2});

    auto cube = [&](const std::string& name, double edge) {
        out.push_back({name, [=] { glutSolidCube(edge); }, [=] { dvglutSolidCube(edge); }, 12});
    };
    cube("gearbox cube", GEARBOX_CUBE_EDGE);
    cube("trim cube", 0.1);
    cube("spoiler cube", 1);
    out.push_back({"helmet", [] { glutSolidSphere(HELMET_RADIUS, HELMET_SLICES, HELMET_STACKS); },
                   [] { dvglutSolidSphere(HELMET_RADIUS, HELMET_SLICES, HELMET_STACKS); },
                   // a strip of 2 (slices + 1) vertices per stack, the poles'
                   // degenerate triangles included
                   2 * HELMET_SLICES * HELMET_STACKS});
    out.push_back({"spinning sign's cone",
                   [] {
                       glutSolidCone(SPIN_CONE_RADIUS, SPIN_CONE_HEIGHT, SPIN_CONE_SUBDIVISIONS,
                                     SPIN_CONE_SUBDIVISIONS);
                   },
                   [] {
                       dvglutSolidCone(SPIN_CONE_RADIUS, SPIN_CONE_HEIGHT, SPIN_CONE_SUBDIVISIONS,
                                       SPIN_CONE_SUBDIVISIONS);
                   },
                   2 * SPIN_CONE_SUBDIVISIONS * (SPIN_CONE_SUBDIVISIONS + 1)});
    out.push_back(
        {"wheel torus",
         [] { glutSolidTorus(WHEEL_TUBE_RADIUS, WHEEL_RING_RADIUS, WHEEL_SIDES, WHEEL_RINGS); },
         [] { dvglutSolidTorus(WHEEL_TUBE_RADIUS, WHEEL_RING_RADIUS, WHEEL_SIDES, WHEEL_RINGS); },
         2 * WHEEL_SIDES * WHEEL_RINGS});
    return out;
}

// The first place two captures part, for the failure message.
std::string first_difference(const std::vector<GLfloat>& a, const std::vector<GLfloat>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return "value " + std::to_string(i) + ": " + std::to_string(a[i]) + " against " +
                   std::to_string(b[i]);
        }
    }
    return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

TEST(GluGlutGeometry, FeedsBackExactlyWhatMesaGluAndFreeglutDo) {
    for (const Shape& s : shapes()) {
        for (float sign : {1.0f, -1.0f}) {
            glTexCoord2f(0.25f, 0.75f);  // neither library sets texture coordinates here
            const std::vector<GLfloat> real = feedback(s.real, sign);
            const std::vector<GLfloat> ours = feedback(s.ours, sign);
            ASSERT_FALSE(real.empty()) << s.name;
            EXPECT_EQ(polygon_count(real), s.polygons) << s.name;
            EXPECT_TRUE(real == ours)
                << s.name << " lit from " << sign << ": " << first_difference(real, ours);
        }
    }
}

// GLU's immediate mode leaves its last normal current; freeglut's vertex
// arrays leave the current normal alone, drawn directly or from a list.
TEST(GluGlutGeometry, LeavesTheCurrentNormalAsTheLibrariesDo) {
    const GLuint lists = glGenLists(2);
    for (const Shape& s : shapes()) {
        glNormal3f(0.1f, 0.2f, 0.3f);
        s.real();
        const auto real_direct = current_normal();
        glNormal3f(0.1f, 0.2f, 0.3f);
        s.ours();
        EXPECT_EQ(current_normal(), real_direct) << s.name;

        glNewList(lists, GL_COMPILE);
        s.real();
        glEndList();
        glNewList(lists + 1, GL_COMPILE);
        s.ours();
        glEndList();
        glNormal3f(0.4f, 0.5f, 0.6f);
        glCallList(lists);
        const auto real_listed = current_normal();
        glNormal3f(0.4f, 0.5f, 0.6f);
        glCallList(lists + 1);
        EXPECT_EQ(current_normal(), real_listed) << s.name;
    }
    glDeleteLists(lists, 2);
}

std::array<GLdouble, 16> matrix_after(GLenum mode, const std::function<void()>& call) {
    // Onto a matrix that is not the identity, so a call that replaces the
    // matrix instead of multiplying it shows.
    glMatrixMode(mode);
    glPushMatrix();
    glLoadIdentity();
    glTranslated(1, -2, 3);
    glRotated(20, 0, 1, 0);
    call();
    std::array<GLdouble, 16> m{};
    glGetDoublev(mode == GL_PROJECTION ? GL_PROJECTION_MATRIX : GL_MODELVIEW_MATRIX, m.data());
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return m;
}

TEST(GluGlutGeometry, LookAtAndPerspectiveMultiplyTheSameMatricesAsMesaGlu) {
    struct View {
        const char* name;
        double eye[3], centre[3], up[3];
    };
    const View views[] = {
        {"main camera at start", {0, 20, 0}, {0, 0, 0}, {1, 0, 0}},
        {"driver's view", {-7.25, 0.8, 11.5}, {-5.75, 0.1, 6.5}, {0, 1, 0}},
        {"riding on a car", {12.3, 20, -4.4}, {-3.1, 0, 8.9}, {1, 0, 0}},
        {"up along the view: no side", {0, 20, 0}, {0, 0, 0}, {0, 1, 0}},
        {"eye on the centre", {2, 2, 2}, {2, 2, 2}, {0, 1, 0}},
    };
    for (const View& v : views) {
        const auto real = matrix_after(GL_MODELVIEW, [&] {
            gluLookAt(v.eye[0], v.eye[1], v.eye[2], v.centre[0], v.centre[1], v.centre[2], v.up[0],
                      v.up[1], v.up[2]);
        });
        const auto ours = matrix_after(GL_MODELVIEW, [&] {
            dvgluLookAt(v.eye[0], v.eye[1], v.eye[2], v.centre[0], v.centre[1], v.centre[2],
                        v.up[0], v.up[1], v.up[2]);
        });
        EXPECT_EQ(real, ours) << v.name;
    }

    struct Lens {
        double fovy, aspect, z_near, z_far;
    };
    // The windows' shapes: square, wide, tall, and one pixel high.
    const Lens lenses[] = {{60, 1, 0.5, 80},
                           {60, 400.0 / 300, 0.5, 80},
                           {60, 300.0 / 700, 0.5, 80},
                           {60, 640, 0.5, 80}};
    for (const Lens& l : lenses) {
        const auto real = matrix_after(
            GL_PROJECTION, [&] { gluPerspective(l.fovy, l.aspect, l.z_near, l.z_far); });
        const auto ours = matrix_after(
            GL_PROJECTION, [&] { dvgluPerspective(l.fovy, l.aspect, l.z_near, l.z_far); });
        EXPECT_EQ(real, ours) << "aspect " << l.aspect;
    }
}

}  // namespace
