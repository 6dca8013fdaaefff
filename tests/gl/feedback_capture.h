// Geometry captured with GL's feedback mode: every point, line and polygon a
// draw produces, with its vertices' positions, lit colours and texture
// coordinates. Drawn under an identity modelview, a large orthographic box
// and a viewport of known size, so positions come back in the draw's own
// units.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "gfx/gl_api.h"

struct CapturedVertex {
    std::array<float, 3> at;
    std::array<float, 4> colour;
    std::array<float, 4> tex;
};

struct CapturedPrimitive {
    GLenum kind;  // GL_POINT_TOKEN, GL_LINE_TOKEN or GL_POLYGON_TOKEN
    std::vector<CapturedVertex> vertices;
};

// Half the side of the orthographic box everything captured must lie in.
constexpr float CAPTURE_REACH = 20;
constexpr int CAPTURE_VIEWPORT = 200;

// Runs `draw` in feedback mode. The matrices and the viewport are restored.
template <typename Draw>
std::vector<CapturedPrimitive> capture(Draw draw) {
    std::vector<GLfloat> buffer(1 << 21);
    GLint saved_view[4];
    glGetIntegerv(GL_VIEWPORT, saved_view);
    glViewport(0, 0, CAPTURE_VIEWPORT, CAPTURE_VIEWPORT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-CAPTURE_REACH, CAPTURE_REACH, -CAPTURE_REACH, CAPTURE_REACH, -CAPTURE_REACH,
            CAPTURE_REACH);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glViewport(saved_view[0], saved_view[1], saved_view[2], saved_view[3]);

    // Window coordinates back to the box's units.
    const float span = 2 * CAPTURE_REACH;
    std::size_t i = 0;
    auto vertex = [&]() {
        CapturedVertex v{};
        v.at = {buffer[i] / CAPTURE_VIEWPORT * span - CAPTURE_REACH,
                buffer[i + 1] / CAPTURE_VIEWPORT * span - CAPTURE_REACH,
                -(buffer[i + 2] * span - CAPTURE_REACH)};
        for (int k = 0; k < 4; ++k) {
            v.colour[k] = buffer[i + 3 + k];
            v.tex[k] = buffer[i + 7 + k];
        }
        i += 11;
        return v;
    };
    std::vector<CapturedPrimitive> out;
    if (used < 0) {
        return out;  // overflow: an empty capture fails whatever expects geometry
    }
    while (i < static_cast<std::size_t>(used)) {
        const auto token = static_cast<GLint>(buffer[i++]);
        CapturedPrimitive p{};
        int count = 0;
        if (token == GL_POLYGON_TOKEN) {
            p.kind = GL_POLYGON_TOKEN;
            count = static_cast<int>(buffer[i++]);
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            p.kind = GL_LINE_TOKEN;
            count = 2;
        } else if (token == GL_POINT_TOKEN) {
            p.kind = GL_POINT_TOKEN;
            count = 1;
        } else if (token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                   token == GL_COPY_PIXEL_TOKEN) {
            i += 11;
            continue;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
            continue;
        }
        for (int k = 0; k < count; ++k) {
            p.vertices.push_back(vertex());
        }
        out.push_back(p);
    }
    return out;
}

using Point = std::array<float, 3>;

// Captured positions are exact to about a thousandth in the box's units.
constexpr float CAPTURE_NEAR = 2e-3f;

inline bool same_point(const Point& a, const Point& b) {
    return std::fabs(a[0] - b[0]) < CAPTURE_NEAR && std::fabs(a[1] - b[1]) < CAPTURE_NEAR &&
           std::fabs(a[2] - b[2]) < CAPTURE_NEAR;
}

inline bool has_line(const std::vector<CapturedPrimitive>& captured, const Point& a,
                     const Point& b) {
    return std::any_of(captured.begin(), captured.end(), [&](const CapturedPrimitive& p) {
        return p.kind == GL_LINE_TOKEN &&
               ((same_point(p.vertices[0].at, a) && same_point(p.vertices[1].at, b)) ||
                (same_point(p.vertices[0].at, b) && same_point(p.vertices[1].at, a)));
    });
}

// A face corner, with the texture coordinates it carries when `textured`.
struct Corner {
    Point at;
    float s = 0, t = 0;
    bool textured = false;
};

inline std::vector<Corner> untextured(const std::vector<Point>& points) {
    std::vector<Corner> out;
    for (const Point& p : points) {
        out.push_back({p});
    }
    return out;
}

// A flat face with exactly these corners was drawn: the polygons (GL may hand
// a quad back as triangles) whose every vertex is one of the corners together
// reach all of them.
inline bool has_face(const std::vector<CapturedPrimitive>& captured,
                     const std::vector<Corner>& corners) {
    std::vector<bool> reached(corners.size(), false);
    for (const auto& p : captured) {
        if (p.kind != GL_POLYGON_TOKEN) {
            continue;
        }
        std::vector<std::size_t> hits;
        for (const auto& v : p.vertices) {
            for (std::size_t k = 0; k < corners.size(); ++k) {
                const Corner& c = corners[k];
                if (same_point(v.at, c.at) &&
                    (!c.textured || (std::fabs(v.tex[0] - c.s) < CAPTURE_NEAR &&
                                     std::fabs(v.tex[1] - c.t) < CAPTURE_NEAR))) {
                    hits.push_back(k);
                    break;
                }
            }
        }
        if (hits.size() == p.vertices.size()) {
            for (std::size_t k : hits) {
                reached[k] = true;
            }
        }
    }
    return std::all_of(reached.begin(), reached.end(), [](bool r) { return r; });
}

inline bool has_face_at(const std::vector<CapturedPrimitive>& captured,
                        const std::vector<Point>& corners) {
    return has_face(captured, untextured(corners));
}
