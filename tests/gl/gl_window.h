// Shared by the GL tests: the one test window and small read-back helpers.
#pragma once

#include <array>

#include "gfx/gl_api.h"

constexpr int GL_TEST_WINDOW_SIZE = 200;
extern int gl_test_window;

// Window coordinates of a world point under the current matrices.
inline std::array<double, 3> project(double x, double y, double z) {
    GLdouble model[16], proj[16];
    GLint view[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, view);
    std::array<double, 3> w{};
    gluProject(x, y, z, model, proj, view, &w[0], &w[1], &w[2]);
    return w;
}

// RGB of the back buffer at window pixel (x, y).
inline std::array<float, 3> pixel_at(int x, int y) {
    std::array<float, 3> rgb{};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_FLOAT, rgb.data());
    return rgb;
}

// The pixel with the most green within two pixels of (x, y): a point drawn at
// a projected position may land on either side of a pixel boundary.
inline std::array<float, 3> brightest_near(int x, int y) {
    std::array<float, 3> best{};
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const auto rgb = pixel_at(x + dx, y + dy);
            if (rgb[1] > best[1]) {
                best = rgb;
            }
        }
    }
    return best;
}

inline GLint modelview_depth() {
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    return depth;
}

// A camera straight down from 20 units up, +x towards the top of the window,
// as the main window starts.
inline void top_view_camera() {
    glViewport(0, 0, GL_TEST_WINDOW_SIZE, GL_TEST_WINDOW_SIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, 1, 0.5, 80);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 20, 0, 0, 0, 0, 1, 0, 0);
}
