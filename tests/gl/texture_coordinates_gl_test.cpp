// Where every texel of the track's gravel and the ground's grass lands. The
// pictures used here say where they are read: texel (i, j) of 16 x 16 holds
// red 16 i + 8 and green 16 j + 8, so with linear filtering a pixel's red and
// green are 256 times the fractional parts of its s and t. Each pixel the
// floor covers is taken back to its point in the world through the depth
// buffer, and the coordinates read there are compared with the ones the
// piece must give that point. The floor is looked at from two cameras:
// coordinates generated in the eye's frame would move with the camera.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "image/sgi_writer.h"
#include "render/environment.h"
#include "tests/gl/gl_window.h"
#include "tests/gl/picture_folder.h"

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
using Expected = bool (*)(double x, double z, double& s, double& t);

// The gravel: s and t are the x and y each piece is drawn in, before it is
// laid flat (its y becomes -z) and put in place.
bool gravel(double x, double z, double& s, double& t) {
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
bool grass(double x, double z, double& s, double& t) {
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
        write_coordinate_picture("gravel1.rgb");
        write_coordinate_picture("grass2.rgb");
    }
    static void TearDownTestSuite() { folder_.reset(); }
    void TearDown() override {
        environment.track_textured = environment.surface_textured = 0;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
    }

    // Draws the piece from the camera and checks every pixel it covers;
    // returns how many were checked.
    static int check_from(const Camera& c, void (*draw)(), Expected expected) {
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
                if (!expected(w[0], w[2], s, t)) {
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

}  // namespace
