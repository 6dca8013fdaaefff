// One grandstand in its model frame: rows where the design puts them under
// the stand's scale, every piece lit by its own faces' normals, and the
// material it leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx/gl_api.h"
#include "render/grandstand.h"
#include "tests/gl/feedback_capture.h"

namespace {

constexpr float SCALE_X = 0.14f, SCALE_YZ = 0.04f;
constexpr GLfloat DEFAULT_AMBIENT[4] = {0.2f, 0.2f, 0.2f, 1};
// NEAR_WHITE under the ambient light alone.
constexpr float AMBIENT_ONLY = 0.95f * 0.2f;

struct Row {
    float y_from, y_to, z_from, z_to;
};
constexpr Row ROWS[] = {
    {-14.5f, -13.5f, -9.5f, -6.5f},     {-11, -10, -6.8333f, -3.8333f},
    {-7.5f, -6.5f, -4.1666f, -1.1666f}, {-4, -3, -1.5f, 1.5f},
    {-0.5f, 0.5f, 1.1666f, 4.1666f},    {3, 4, 3.8333f, 6.8333f},
    {6.5f, 7.5f, 6.5f, 9.5f},
};

class GrandstandGl : public testing::Test {
protected:
    void SetUp() override {
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, DEFAULT_AMBIENT);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
    }
    void TearDown() override {
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
    }

    // The stand drawn with the light shining along -`towards_light`.
    static std::vector<CapturedPrimitive> lit_from(float x, float y, float z) {
        const GLfloat position[4] = {x, y, z, 0};
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glLightfv(GL_LIGHT0, GL_POSITION, position);
        glPopMatrix();
        return capture([] { draw_grandstand(0); });
    }
};

TEST_F(GrandstandGl, RowsLieWhereTheirTableSaysUnderTheStandsScale) {
    const auto drawn = lit_from(0, 1, 0);
    for (const Row& r : ROWS) {
        SCOPED_TRACE(testing::Message() << "row from y " << r.y_from);
        const float x = 6 * SCALE_X;
        const float y0 = r.y_from * SCALE_YZ, y1 = r.y_to * SCALE_YZ;
        const float z0 = r.z_from * SCALE_YZ, z1 = r.z_to * SCALE_YZ;
        EXPECT_TRUE(has_face_at(drawn, {{-x, y1, z0}, {-x, y1, z1}, {x, y1, z1}, {x, y1, z0}}))
            << "top";
        EXPECT_TRUE(has_face_at(drawn, {{-x, y0, z0}, {x, y0, z0}, {x, y0, z1}, {-x, y0, z1}}))
            << "bottom";
        EXPECT_TRUE(has_face_at(drawn, {{-x, y0, z0}, {-x, y1, z0}, {x, y1, z0}, {x, y0, z0}}))
            << "front";
        EXPECT_TRUE(has_face_at(drawn, {{-x, y0, z1}, {x, y0, z1}, {x, y1, z1}, {-x, y1, z1}}))
            << "back";
    }
}

bool lit(const CapturedPrimitive& p) {
    return p.vertices[0].colour[0] > 0.9f;
}
bool ambient_only(const CapturedPrimitive& p) {
    return std::fabs(p.vertices[0].colour[0] - AMBIENT_ONLY) < 0.01f;
}

// The model-frame (y, z) of a captured vertex.
struct YZ {
    float y, z;
};
YZ model_yz(const CapturedVertex& v) {
    return {v.at[1] / SCALE_YZ, v.at[2] / SCALE_YZ};
}

// Every vertex of `p` lies on the straight line through a and b.
bool along(const CapturedPrimitive& p, YZ a, YZ b) {
    for (const auto& v : p.vertices) {
        const YZ q = model_yz(v);
        const float cross = (b.y - a.y) * (q.z - a.z) - (b.z - a.z) * (q.y - a.y);
        const float length = std::hypot(b.y - a.y, b.z - a.z);
        if (std::fabs(cross / length) > 0.01f) {
            return false;
        }
    }
    return true;
}

// The faces drawn along one edge of a side outline: a strut's front or back,
// a beam's upper or lower face. Which of them the light reaches, from the
// front (-z) and from above, follows from which way they face.
struct SlopedFace {
    const char* name;
    YZ a, b;
    bool lit_from_front, lit_from_above;
};

std::vector<SlopedFace> sloped_faces() {
    std::vector<SlopedFace> faces = {
        {"beam upper face", {-17, -7.8333f}, {6, 9.5f}, true, true},
        {"beam lower face", {-17, -5.8333f}, {4, 9.5f}, false, false},
    };
    for (const Row& r : ROWS) {
        const float f = r.z_from, b = r.y_from;
        faces.push_back({"strut front", {b, f + 1}, {b - 2.5f, f + 1.6667f}, true, false});
        faces.push_back({"strut back", {b, f + 1.1f}, {b - 2.4f, f + 1.7667f}, false, true});
    }
    return faces;
}

TEST_F(GrandstandGl, StrutsAndBeamsAreLitByTheirOwnFacesNormals) {
    struct Light {
        const char* name;
        Point towards;
        bool SlopedFace::*reached;
    };
    const Light lights[] = {{"from the front", {0, 0, -1}, &SlopedFace::lit_from_front},
                            {"from above", {0, 1, 0}, &SlopedFace::lit_from_above}};
    const auto faces = sloped_faces();
    for (const Light& light : lights) {
        SCOPED_TRACE(light.name);
        const auto drawn = lit_from(light.towards[0], light.towards[1], light.towards[2]);
        std::vector<int> seen(faces.size(), 0);
        for (const auto& p : drawn) {
            for (std::size_t k = 0; k < faces.size(); ++k) {
                const SlopedFace& face = faces[k];
                if (p.kind == GL_POLYGON_TOKEN && along(p, face.a, face.b)) {
                    ++seen[k];
                    if (face.*light.reached) {
                        EXPECT_TRUE(lit(p)) << face.name << " at y " << face.a.y;
                    } else {
                        EXPECT_TRUE(ambient_only(p)) << face.name << " at y " << face.a.y;
                    }
                }
            }
        }
        for (std::size_t k = 0; k < faces.size(); ++k) {
            EXPECT_GT(seen[k], 0) << faces[k].name << " at y " << faces[k].a.y << " not drawn";
        }
    }
}

// Lit from +x, every face in a plane x = constant is bright when it faces +x
// and left in ambient light when it faces -x: the ends of the rows and the
// sides of the struts, beams and posts.
TEST_F(GrandstandGl, SidesAreLitByTheirOwnFacesNormals) {
    const float facing_plus_x[] = {6, 3.666f, -3.333f, 4, -3, 5.5f, -5.25f};
    const float facing_minus_x[] = {-6, 3.333f, -3.666f, 3, -4, 5.25f, -5.5f};
    const auto drawn = lit_from(1, 0, 0);
    auto in_plane = [](const CapturedPrimitive& p, float x) {
        for (const auto& v : p.vertices) {
            if (std::fabs(v.at[0] - x * SCALE_X) > CAPTURE_NEAR) {
                return false;
            }
        }
        return true;
    };
    for (float x : facing_plus_x) {
        int found = 0;
        for (const auto& p : drawn) {
            if (p.kind == GL_POLYGON_TOKEN && in_plane(p, x)) {
                ++found;
                EXPECT_TRUE(lit(p)) << "x " << x;
            }
        }
        EXPECT_GT(found, 0) << "x " << x;
    }
    for (float x : facing_minus_x) {
        int found = 0;
        for (const auto& p : drawn) {
            if (p.kind == GL_POLYGON_TOKEN && in_plane(p, x)) {
                ++found;
                EXPECT_TRUE(ambient_only(p)) << "x " << x;
            }
        }
        EXPECT_GT(found, 0) << "x " << x;
    }
}

// The front posts' fronts and the back posts' fronts face the light from -z;
// the front posts' backs do not.
TEST_F(GrandstandGl, PostsAreLitByTheirOwnFacesNormals) {
    const auto drawn = lit_from(0, 0, -1);
    struct Plane {
        float z;
        bool lit;
    };
    const Plane planes[] = {{-7.5f, true}, {-7.25f, false}, {8.5f, true}};
    for (const Plane& plane : planes) {
        int found = 0;
        for (const auto& p : drawn) {
            bool in_plane = p.kind == GL_POLYGON_TOKEN;
            for (const auto& v : p.vertices) {
                in_plane = in_plane && std::fabs(v.at[2] - plane.z * SCALE_YZ) < CAPTURE_NEAR;
            }
            if (in_plane) {
                ++found;
                EXPECT_EQ(lit(p), plane.lit) << "z " << plane.z;
            }
        }
        EXPECT_GT(found, 0) << "z " << plane.z;
    }
}

TEST_F(GrandstandGl, LeavesOpaqueBlackMaterial) {
    for (int shadow : {0, 1}) {
        draw_grandstand(shadow);
        GLfloat ambient[4], diffuse[4];
        glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
        const float want[4] = {0, 0, 0, 1};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(ambient[k], want[k]) << "shadow " << shadow << " channel " << k;
            EXPECT_EQ(diffuse[k], want[k]) << "shadow " << shadow << " channel " << k;
        }
    }
}

TEST_F(GrandstandGl, ShadowVersionIsTranslucentBlack) {
    const auto drawn = capture([] { draw_grandstand(1); });
    ASSERT_FALSE(drawn.empty());
    for (const auto& p : drawn) {
        for (const auto& v : p.vertices) {
            EXPECT_NEAR(v.colour[0] + v.colour[1] + v.colour[2], 0, 1e-3);
            EXPECT_NEAR(v.colour[3], 0.8f, 1e-3);
        }
    }
}

}  // namespace
