// Which pieces the view test skips, worked out from the geometry of known
// cameras: boxes against each plane of a frustum, within and past the few
// pixels of margin, behind the eye and round it; and how many of the
// stadium's pieces cameras at the middle of the stadium leave out.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/view_culling.h"
#include "render/scenery_geometry.h"

namespace {

struct Matrix {
    double m[16];  // column-major, as GL keeps it
};

Matrix product(const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) {
                out.m[4 * c + r] += a.m[4 * k + r] * b.m[4 * c + k];
            }
        }
    }
    return out;
}

// A square view 90 degrees wide and high: at depth d it reaches d to every
// side.
Matrix square_perspective(double near, double far) {
    Matrix p{};
    p.m[0] = 1;
    p.m[5] = 1;
    p.m[10] = (far + near) / (near - far);
    p.m[11] = -1;
    p.m[14] = 2 * far * near / (near - far);
    return p;
}

// The eye at `eye` looking along `forward` with +y up (forward not vertical).
Matrix look_along(const double eye[3], const double forward[3]) {
    const double up[3] = {0, 1, 0};
    const double side[3] = {forward[1] * up[2] - forward[2] * up[1],
                            forward[2] * up[0] - forward[0] * up[2],
                            forward[0] * up[1] - forward[1] * up[0]};
    const double rows[3][3] = {{side[0], side[1], side[2]},
                               {up[0], up[1], up[2]},
                               {-forward[0], -forward[1], -forward[2]}};
    Matrix v{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            v.m[4 * c + r] = rows[r][c];
        }
        v.m[12 + r] = -(rows[r][0] * eye[0] + rows[r][1] * eye[1] + rows[r][2] * eye[2]);
    }
    v.m[15] = 1;
    return v;
}

class ViewCulling : public testing::Test {
protected:
    void TearDown() override { clear_view_volume(); }
};

TEST_F(ViewCulling, BoxesAgainstEachPlaneOfAKnownFrustum) {
    // The eye at the origin looking along -z; near 1, far 10. At depth 5 the
    // view reaches x and y = +-5; the margin adds 5 % of that (0.25).
    const Matrix clip = square_perspective(1, 10);
    set_view_volume(clip.m);
    struct Case {
        const char* what;
        Bounds box;
        bool outside;
    };
    const Case cases[] = {
        {"in the middle of the view", {{-0.5f, -0.5f, -5.5f}, {0.5f, 0.5f, -4.5f}}, false},
        {"across the right edge", {{4, -0.5f, -5.5f}, {6, 0.5f, -4.5f}}, false},
        // At depth 5.5 the edge with its margin is at 5.775.
        {"wholly right", {{6, -0.5f, -5.5f}, {7, 0.5f, -4.5f}}, true},
        {"wholly left", {{-7, -0.5f, -5.5f}, {-6, 0.5f, -4.5f}}, true},
        {"wholly above", {{-0.5f, 6, -5.5f}, {0.5f, 7, -4.5f}}, true},
        {"wholly below", {{-0.5f, -7, -5.5f}, {0.5f, -6, -4.5f}}, true},
        // Past the edge (5.01 at the far side) but within the margin (5.26).
        {"just right, within the margin", {{5.1f, -0.5f, -5.01f}, {5.2f, 0.5f, -4.99f}}, false},
        {"just right, past the margin", {{5.3f, -0.5f, -5.01f}, {5.4f, 0.5f, -4.99f}}, true},
        {"just above, past the margin", {{-0.5f, 5.3f, -5.01f}, {0.5f, 5.4f, -4.99f}}, true},
        {"reaching past both sides", {{-100, -0.5f, -5.5f}, {100, 0.5f, -4.5f}}, false},
        {"reaching past top and bottom", {{-0.5f, -100, -5.5f}, {0.5f, 100, -4.5f}}, false},
        {"behind the eye", {{-0.5f, -0.5f, 1}, {0.5f, 0.5f, 2}}, true},
        {"behind the eye and wide", {{-100, -100, 1}, {100, 100, 2}}, true},
        {"round the eye", {{-1, -1, -1}, {1, 1, 1}}, false},
        {"across the near plane", {{-0.5f, -0.5f, -2}, {0.5f, 0.5f, 0.5f}}, false},
        {"across the far plane", {{-0.5f, -0.5f, -12}, {0.5f, 0.5f, -8}}, false},
        // Depth 20 lies at 1.11 in normalised depth, past 1.05.
        {"beyond the far plane", {{-0.5f, -0.5f, -25}, {0.5f, 0.5f, -20}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outside_view(c.box), c.outside) << c.what;
    }

    // With no volume set nothing is outside.
    clear_view_volume();
    EXPECT_FALSE(outside_view(cases[11].box)) << "behind the eye, no volume set";
}

TEST_F(ViewCulling, StadiumPiecesSkippedByCamerasInTheMiddle) {
    // Eye height 2 at the middle of the stadium, a view 90 degrees wide:
    // looking along +z it keeps a piece only if some of it lies where
    // |x| <= 1.05 z; along +x, where |z| <= 1.05 x.
    const Matrix projection = square_perspective(0.5, 100);
    const double eye[3] = {0, 2, 0};
    struct Case {
        const char* camera;
        double forward[3];
        int skipped;
    };
    const Case cases[] = {
        // Kept: the building at z = 6 (its corner x 7.8, z 8.55) and the
        // sign at z = 13 (x -5.83 to -4.17); the other building, the sign at
        // z = -13, the start banner and the spinning sign lie behind; the
        // grandstands (x >= 7.07, z <= 2.39) and the banner behind them
        // (x >= 8.9, |z| <= 2.1) lie beyond the side.
        {"looking along +z", {0, 0, 1}, 7},
        // Only the two signs (x <= -4.17) lie behind it.
        {"looking along +x", {1, 0, 0}, 2},
        // Everything but the signs lies behind; the signs (|z| >= 12.17 at
        // x -5.83 to -4.17) lie beyond the sides.
        {"looking along -x", {-1, 0, 0}, 9},
    };
    constexpr int PIECES = sizeof SCENERY_LAYOUT / sizeof SCENERY_LAYOUT[0];
    ASSERT_EQ(PIECES, 9);
    for (const Case& c : cases) {
        const Matrix clip = product(projection, look_along(eye, c.forward));
        set_view_volume(clip.m);
        int skipped = 0;
        for (const SceneryPiece& piece : SCENERY_LAYOUT) {
            skipped += outside_view(piece.reach) ? 1 : 0;
        }
        EXPECT_EQ(skipped, c.skipped) << c.camera;
    }
}

}  // namespace
