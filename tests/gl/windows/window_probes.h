// Read-back helpers for the program's windows: world points projected with
// the current window's matrices, and pixels and stencil of its back buffer.
#pragma once

#include <array>

#include "gfx/gl_api.h"

// Projects a world point through the current context's matrices and viewport to a pixel, then
// reads that pixel's colour or stencil from the back buffer. The right window must be current with
// the scene's modelview matrix still loaded, and the read must come before the swap, which leaves
// the back buffer undefined.
struct WorldPoint {
    double x, y, z;
};

inline std::array<int, 2> window_pixel_of(const WorldPoint& p) {
    GLdouble model[16], proj[16];
    GLint view[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, view);
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(p.x, p.y, p.z, model, proj, view, &wx, &wy, &wz);
    // Truncation picks the pixel that contains the point: wx = 12.7 gives column 12.
    return {static_cast<int>(wx), static_cast<int>(wy)};
}

inline std::array<float, 3> back_pixel(int x, int y) {
    std::array<float, 3> rgb{};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_FLOAT, rgb.data());
    return rgb;
}

inline std::array<float, 3> back_pixel_at(const WorldPoint& p) {
    const auto w = window_pixel_of(p);
    return back_pixel(w[0], w[1]);
}

inline GLint back_stencil_at(const WorldPoint& p) {
    const auto w = window_pixel_of(p);
    // No stencil value is negative, so -1 remains only if the read fails.
    GLint value = -1;
    glReadBuffer(GL_BACK);
    glReadPixels(w[0], w[1], 1, 1, GL_STENCIL_INDEX, GL_INT, &value);
    return value;
}

inline GLint modelview_stack_depth() {
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    return depth;
}
