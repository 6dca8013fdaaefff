/*
 * Checks two calculations behind the display: which buffers a frame clears, and the aspect ratio
 * for a window size.
 */
#include <cmath>

#include "app/display.h"
#include "app_fixture.h"
#include "render/scene_passes.h"

namespace {

using DisplayTest = AppTest;

// The table covers all four combinations; colour and depth must be cleared in each, whatever the
// stencil does.
TEST_F(DisplayTest, StencilIsClearedOnlyForReflectionsOrShadows) {
    struct Case {
        int reflections, shadows;
        bool stencil;
    };
    const Case cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 1, true}};
    for (const Case& c : cases) {
        reflections_on = c.reflections;
        shadows_on = c.shadows;
        const GLbitfield mask = frame_clear_mask();
        EXPECT_EQ(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT),
                  static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
        EXPECT_EQ((mask & GL_STENCIL_BUFFER_BIT) != 0, c.stencil);
    }
}

// A height of 0 counts as 1, so 300 by 0 gives 300.0, not a division by zero.
TEST_F(DisplayTest, AspectRatioStaysFiniteForAZeroHeight) {
    struct Case {
        int width, height;
        double aspect;
    };
    const Case cases[] = {{600, 400, 1.5}, {300, 300, 1.0}, {1, 3, 1.0 / 3}, {300, 0, 300.0}};
    for (const Case& c : cases) {
        const double aspect = perspective_aspect(c.width, c.height);
        EXPECT_TRUE(std::isfinite(aspect));
        EXPECT_DOUBLE_EQ(aspect, c.aspect);
    }
}

}  // namespace
