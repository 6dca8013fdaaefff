// Where every texel of the textured pieces lands: the track's gravel, the
// ground's grass, the buildings' stone walls and logo panels, the boards of
// the signs and banners and the spinning panel. The pictures used here say
// where they are read: texel (i, j) of 16 x 16 holds
// red 16 i + 8 and green 16 j + 8, so with linear filtering a pixel's red and
// green are 256 times the fractional parts of its s and t. Each pixel the
// floor covers is taken back to its point in the world through the depth
// buffer, and the coordinates read there are compared with the ones the
// piece must give that point. The floor is looked at from two cameras:
// coordinates generated in the eye's frame would move with the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gl_api.h"
#include "image/sgi_writer.h"
#include "render/environment.h"
#include "tests/gl/gl_window.h"
#include "tests/gl/picture_folder.h"
#include "tests/support/race_reset.h"

namespace {

constexpr int SIDE = 16;

void write_coordinate_picture(const char* name) {
    std::vector<unsigned char> pixels;
    for (int j = 0; j < SIDE; ++j) {
        for (int i = 0; i < SIDE; ++i) {
            pixels.push_back(static_cast<unsigned char>(16 * i + 8));
            pixels.push_back(static_cast<unsigned char>(16 * j + 8));
            pixels.push_back(0);
        }
    }
    const std::string temporary = std::string(name) + ".new";
    if (!write_sgi_image(temporary.c_str(), pixels.data(), SIDE, SIDE, 3, SgiStorage::verbatim) ||
        std::rename(temporary.c_str(), name) != 0) {
        std::perror(name);
    }
}

double fraction(double v) {
    return v - std::floor(v);
}

// Texture coordinates a floor piece must give the world point (x, z), or
// false where the point is too near a piece's edge, the start/finish strip,
// or a wrap of the picture to be read back exactly.
using Expected = std::function<bool(const double (&w)[3], double& s, double& t)>;

// The gravel: s and t are the x and y each piece is drawn in, before it is
// laid flat (its y becomes -z) and put in place.
bool gravel(const double (&w)[3], double& s, double& t) {
    const double x = w[0], z = w[2];
    const double ax = std::fabs(x);
    if (std::fabs(z) < 7.9 && ax > 3.1 && ax < 5.9) {  // the straights, at x = +-4
        if (x > 0 && z > -1.6 && z < -0.4) {
            return false;  // the checker strip lies over this part
        }
        s = x > 0 ? x - 4 : x + 4;
        t = -z;
    } else if (z < -8.1) {  // the end at -z, centred on (0, -8)
        s = x;
        t = -(z + 8);
    } else if (z > 8.1) {  // the end at +z, turned half round first
        s = -x;
        t = z - 8;
    } else {
        return false;
    }
    return true;
}

// The grass: (0, 0) at (-7, 15) to (8, 8) at (11, -15).
bool grass(const double (&w)[3], double& s, double& t) {
    const double x = w[0], z = w[2];
    s = 8 * (x + 7) / 18;
    t = 8 * (15 - z) / 30;
    return true;
}

struct Camera {
    const char* name;
    double eye[3], at[3], up[3];
};

const Camera CAMERAS[] = {
    {"from above", {0, 24, 0}, {0, 0, 0}, {1, 0, 0}},
    {"low from the -x, +z corner", {-11, 6, 12}, {1, 0, -2}, {0, 1, 0}},
};

class TextureCoordinatesGl : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<PictureFolder>();
        for (const char* name :
             {"gravel1.rgb", "grass2.rgb", "stone3.rgb", "duvidov.rgb", "vok_id.rgb", "dorvane.rgb",
              "vok_dis.rgb", "opengl1.rgb", "banner.rgb"}) {
            write_coordinate_picture(name);
        }
    }
    static void TearDownTestSuite() { folder_.reset(); }
    void TearDown() override {
        reset_race_state();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
    }

    // Draws the piece from the camera and checks every pixel it covers;
    // returns how many were checked.
    static int check_from(const Camera& c, void (*draw)(), const Expected& expected) {
        glViewport(0, 0, GL_TEST_WINDOW_SIZE, GL_TEST_WINDOW_SIZE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60, 1, 1, 80);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(c.eye[0], c.eye[1], c.eye[2], c.at[0], c.at[1], c.at[2], c.up[0], c.up[1],
                  c.up[2]);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
        draw();

        const int n = GL_TEST_WINDOW_SIZE;
        std::vector<float> rgb(3 * n * n), depth(n * n);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, n, n, GL_RGB, GL_FLOAT, rgb.data());
        glReadPixels(0, 0, n, n, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        GLdouble model[16], proj[16];
        GLint view[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);

        int checked = 0, wrong = 0;
        for (int py = 0; py < n; py += 2) {
            for (int px = 0; px < n; px += 2) {
                const int i = py * n + px;
                if (depth[i] >= 1) {
                    continue;
                }
                double w[3];
                gluUnProject(px + 0.5, py + 0.5, depth[i], model, proj, view, &w[0], &w[1], &w[2]);
                double s = 0, t = 0;
                if (!expected(w, s, t)) {
                    continue;
                }
                const double fs = fraction(s), ft = fraction(t);
                if (fs < 0.08 || fs > 0.92 || ft < 0.08 || ft > 0.92) {
                    continue;  // where the picture wraps, filtering blends its two ends
                }
                const double read_s = rgb[3 * i] * 255 / 256, read_t = rgb[3 * i + 1] * 255 / 256;
                ++checked;
                if (std::fabs(read_s - fs) > 0.03 || std::fabs(read_t - ft) > 0.03) {
                    if (++wrong <= 5) {
                        ADD_FAILURE() << "at world (" << w[0] << ", " << w[2] << "): s, t read "
                                      << read_s << ", " << read_t << " for " << fs << ", " << ft;
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "of " << checked << " pixels";
        return checked;
    }

    static std::unique_ptr<PictureFolder> folder_;
};

std::unique_ptr<PictureFolder> TextureCoordinatesGl::folder_;

TEST_F(TextureCoordinatesGl, GravelRepeatsOncePerUnitOfEachTrackPieceFromEitherCamera) {
    environment.track_textured = 1;
    for (const Camera& c : CAMERAS) {
        SCOPED_TRACE(c.name);
        EXPECT_GT(check_from(
                      c, [] { environment.draw_track(); }, gravel),
                  500);
    }
}

TEST_F(TextureCoordinatesGl, GrassRepeatsEightTimesEachWayFromEitherCamera) {
    environment.surface_textured = 1;
    for (const Camera& c : CAMERAS) {
        SCOPED_TRACE(c.name);
        EXPECT_GT(check_from(
                      c, [] { environment.draw_ground(); }, grass),
                  500);
    }
}

// A textured rectangle as the design lists it, in the world: its corners in
// drawing order with their texture coordinates, and a camera in front of it.
struct Face {
    const char* name;
    double corner[4][3];
    double st[4][2];
    Camera camera;
};

// The texture coordinates at world point w, if it lies on the face (not on
// something in front of it) and well inside it; the corners span the face
// along its first and last edges.
bool on_face(const Face& f, const double (&w)[3], double& s, double& t) {
    double a[3], b[3], d[3], n[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = f.corner[1][k] - f.corner[0][k];
        b[k] = f.corner[3][k] - f.corner[0][k];
        d[k] = w[k] - f.corner[0][k];
    }
    n[0] = a[1] * b[2] - a[2] * b[1];
    n[1] = a[2] * b[0] - a[0] * b[2];
    n[2] = a[0] * b[1] - a[1] * b[0];
    auto dot = [](const double* p, const double* q) {
        return p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
    };
    if (std::fabs(dot(d, n)) / std::sqrt(dot(n, n)) > 0.004) {
        return false;
    }
    const double u = dot(d, a) / dot(a, a), v = dot(d, b) / dot(b, b);
    if (u < 0.03 || u > 0.97 || v < 0.03 || v > 0.97) {
        return false;
    }
    s = f.st[0][0] + u * (f.st[1][0] - f.st[0][0]) + v * (f.st[3][0] - f.st[0][0]);
    t = f.st[0][1] + u * (f.st[1][1] - f.st[0][1]) + v * (f.st[3][1] - f.st[0][1]);
    return true;
}

// Sign and banner corners, turned by 45 or 90 degrees about their centres.
constexpr double H = 0.70711;

const Face FACES[] = {
    {"first building, front wall",
     {{8, 0, 3.5}, {8, 5, 3.5}, {8, 5, 8.5}, {8, 0, 8.5}},
     {{0, 0}, {0, 4}, {4, 4}, {4, 0}},
     {"in front", {2, 2.5, 6}, {8, 2.5, 6}, {0, 1, 0}}},
    {"first building, side wall at -z",
     {{11, 0, 3.5}, {11, 5, 3.5}, {8, 5, 3.5}, {8, 0, 3.5}},
     {{0, 0}, {0, 4}, {4, 4}, {4, 0}},
     {"beside", {9.5, 2.5, 0.3}, {9.5, 2.5, 3.5}, {0, 1, 0}}},
    {"second building, side wall at +z",
     {{8, 0, -3.5}, {8, 5, -3.5}, {11, 5, -3.5}, {11, 0, -3.5}},
     {{0, 0}, {0, 4}, {4, 4}, {4, 0}},
     {"beside", {9.5, 2.5, -0.3}, {9.5, 2.5, -3.5}, {0, 1, 0}}},
    {"first building, logo panel",
     {{7.9, 4, 4.5}, {7.9, 5, 4.5}, {7.9, 5, 7.5}, {7.9, 4, 7.5}},
     {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
     {"in front", {4, 4.5, 6}, {7.9, 4.5, 6}, {0, 1, 0}}},
    {"second building, logo panel",
     {{7.9, 4, -7.5}, {7.9, 5, -7.5}, {7.9, 5, -4.5}, {7.9, 4, -4.5}},
     {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
     {"in front", {4, 4.5, -6}, {7.9, 4.5, -6}, {0, 1, 0}}},
    // Turned -45 degrees at (-5, 0, -13): local (x, z) lands at
    // (-5 + H (x - z), -13 + H (x + z)).
    {"first sign, face towards (1, 0, 1)",
     {{-5 + H * (0.05 - 1), 2, -13 + H*(0.05 + 1)},
      {-5 + H * (0.05 - 1), 3, -13 + H*(0.05 + 1)},
      {-5 + H * (0.05 + 1), 3, -13 + H*(0.05 - 1)},
      {-5 + H * (0.05 + 1), 2, -13 + H*(0.05 - 1)}},
     {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
     {"in front", {-3, 2.5, -11}, {-5, 2.5, -13}, {0, 1, 0}}},
    {"first sign, face towards (-1, 0, -1)",
     {{-5 + H * (-0.05 + 1), 2, -13 + H*(-0.05 - 1)},
      {-5 + H * (-0.05 + 1), 3, -13 + H*(-0.05 - 1)},
      {-5 + H * (-0.05 - 1), 3, -13 + H*(-0.05 + 1)},
      {-5 + H * (-0.05 - 1), 2, -13 + H*(-0.05 + 1)}},
     {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
     {"in front", {-7, 2.5, -15}, {-5, 2.5, -13}, {0, 1, 0}}},
    // Turned 45 degrees at (-5, 0, 13): (x, z) lands at
    // (-5 + H (x + z), 13 + H (z - x)).
    {"second sign, face towards (1, 0, -1)",
     {{-5 + H * (0.05 + 1), 1, 13 + H*(1 - 0.05)},
      {-5 + H * (0.05 + 1), 3, 13 + H*(1 - 0.05)},
      {-5 + H * (0.05 - 1), 3, 13 + H*(-1 - 0.05)},
      {-5 + H * (0.05 - 1), 1, 13 + H*(-1 - 0.05)}},
     {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
     {"in front", {-3, 2, 11}, {-5, 2, 13}, {0, 1, 0}}},
    // Turned -90 degrees at (4.5, 0, -0.5): (x, z) lands at (4.5 - z, -0.5 + x).
    {"banner over the track, +z face",
     {{2.5, 2, -0.45}, {2.5, 3, -0.45}, {6.5, 3, -0.45}, {6.5, 2, -0.45}},
     {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
     {"in front", {4.5, 2.5, 3}, {4.5, 2.5, -0.5}, {0, 1, 0}}},
    {"banner over the track, -z face",
     {{6.5, 2, -0.55}, {6.5, 3, -0.55}, {2.5, 3, -0.55}, {2.5, 2, -0.55}},
     {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
     {"in front", {4.5, 2.5, -4}, {4.5, 2.5, -0.5}, {0, 1, 0}}},
    {"banner behind the stands",
     {{8.95, 1, -2}, {8.95, 3, -2}, {8.95, 3, 2}, {8.95, 1, 2}},
     {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
     {"in front", {4.5, 2.5, 0}, {9, 2.5, 0}, {0, 1, 0}}},
    {"spinning panel at rest, -x face",
     {{8.985, 6, -6.75}, {8.985, 7, -6.75}, {8.985, 7, -5.25}, {8.985, 6, -5.25}},
     {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
     {"in front", {5, 6.5, -6}, {9, 6.5, -6}, {0, 1, 0}}},
    {"spinning panel at rest, +x face",
     {{9.015, 6, -5.25}, {9.015, 7, -5.25}, {9.015, 7, -6.75}, {9.015, 6, -6.75}},
     {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
     {"behind", {13, 6.5, -6}, {9, 6.5, -6}, {0, 1, 0}}},
};

TEST_F(TextureCoordinatesGl, WallsPanelsAndBoardsShowTheirPicturesAsListed) {
    environment.buildings_textured = environment.signs_textured = 1;
    for (const Face& f : FACES) {
        SCOPED_TRACE(f.name);
        const int checked = check_from(
            f.camera, [] { environment.draw_scenery(0); },
            [&f](const double(&w)[3], double& s, double& t) { return on_face(f, w, s, t); });
        EXPECT_GT(checked, 40);
    }
}

}  // namespace
