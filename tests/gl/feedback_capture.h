// Geometry captured with GL's feedback mode: every point, line and polygon a
// draw produces, with its vertices' positions, lit colours and texture
// coordinates. Drawn under an identity modelview, a large orthographic box
// and a viewport of known size, so positions come back in the draw's own
// units.
#pragma once

#include <GL/gl.h>

#include <array>
#include <vector>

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
