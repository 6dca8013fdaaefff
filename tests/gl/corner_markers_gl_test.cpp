#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/gl_api.h"
#include "render/context_resources.h"
#include "render/corner_markers.h"
#include "render/display_lists.h"
#include "render/environment.h"
#include "tests/gl/gl_window.h"

namespace {

// Vertices of everything drawn by `draw`, captured in feedback mode with an
// identity projection and modelview, so they come back in world units.
template <typename Draw>
std::vector<std::array<float, 3>> feedback_vertices(Draw draw) {
    std::vector<GLfloat> buffer(1 << 20);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    // Window coordinates back to world units under the ortho box above.
    GLint view[4];
    glGetIntegerv(GL_VIEWPORT, view);
    auto world = [&](const GLfloat* v) {
        return std::array<float, 3>{(v[0] - view[0]) / view[2] * 20 - 10,
                                    (v[1] - view[1]) / view[3] * 20 - 10, -(v[2] * 20 - 10)};
    };
    std::vector<std::array<float, 3>> out;
    for (GLint i = 0; i < used;) {
        const auto token = static_cast<GLint>(buffer[i++]);
        if (token == GL_POLYGON_TOKEN) {
            const auto n = static_cast<GLint>(buffer[i++]);
            for (GLint k = 0; k < n; ++k, i += 3) {
                out.push_back(world(&buffer[i]));
            }
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN ||
                   token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
            i += 3;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            i += 6;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
        }
    }
    return out;
}

TEST(CornerMarkerGl, IsAThinUprightPoleThroughTheGroundPoint) {
    glViewport(0, 0, GL_TEST_WINDOW_SIZE, GL_TEST_WINDOW_SIZE);
    const GLint before = modelview_depth();
    const auto vertices = feedback_vertices([] { draw_corner_marker(2.5f, -3); });
    ASSERT_FALSE(vertices.empty());
    float low = 1e9f, high = -1e9f;
    for (const auto& v : vertices) {
        EXPECT_NEAR(v[0], 2.5f, 0.02f);
        EXPECT_NEAR(v[2], -3.0f, 0.02f);
        low = std::min(low, v[1]);
        high = std::max(high, v[1]);
    }
    EXPECT_NEAR(low, -1.0f, 0.02f);
    EXPECT_NEAR(high, 1.0f, 0.02f);
    EXPECT_EQ(modelview_depth(), before);
}

// The markers draw their own cylinder: the sign poles' list keeps its pole
// (radius 0.05, from its base 3 along +z) however often a marker is drawn.
TEST(CornerMarkerGl, LeavesThePoleListAlone) {
    glViewport(0, 0, GL_TEST_WINDOW_SIZE, GL_TEST_WINDOW_SIZE);
    call_pole_list();
    draw_corner_marker(1, 1);
    const auto vertices = feedback_vertices([] { call_pole_list(); });
    ASSERT_FALSE(vertices.empty());
    float low = 1e9f, high = -1e9f, widest = 0;
    for (const auto& v : vertices) {
        widest = std::max(widest, std::hypot(v[0], v[1]));
        low = std::min(low, v[2]);
        high = std::max(high, v[2]);
    }
    EXPECT_NEAR(widest, 0.05f, 0.005f);
    EXPECT_NEAR(low, 0.0f, 0.02f);
    EXPECT_NEAR(high, 3.0f, 0.02f);
}

// Both fixed lists are compiled on their first use in a context and then
// only called: a list put in their place afterwards is what gets drawn.
TEST(CornerMarkerGl, FixedListsAreCompiledOncePerContext) {
    glViewport(0, 0, GL_TEST_WINDOW_SIZE, GL_TEST_WINDOW_SIZE);
    for (auto call : {call_track_end_list, call_pole_list}) {
        call();
        const GLuint name = call == call_pole_list ? POLE_LIST : TRACK_END_LIST;
        glNewList(name, GL_COMPILE);
        glBegin(GL_TRIANGLES);
        glVertex3f(7, 7, 0);
        glVertex3f(8, 7, 0);
        glVertex3f(7, 8, 0);
        glEnd();
        glEndList();
        const auto vertices = feedback_vertices([call] { call(); });
        EXPECT_EQ(vertices.size(), 3u) << "list " << name << " was compiled again";
        // The tests that follow get the real one, compiled again by the
        // drawing code as in a fresh context.
        ContextResources& resources = current_context_resources();
        (name == POLE_LIST ? resources.pole_list_compiled : resources.track_end_list_compiled) =
            false;
    }
}

}  // namespace
