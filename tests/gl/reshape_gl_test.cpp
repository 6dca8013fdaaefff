// The perspective both windows get from reshape, read back through gluProject:
// 60 degrees from the bottom to the top edge, the width / height aspect, and
// depth running from 0.5 to 80 in front of the eye.
#include <gtest/gtest.h>

#include <cmath>

#include "app/display.h"
#include "gfx/gl_api.h"
#include "tests/gl/gl_window.h"

namespace {

class ReshapeGl : public testing::Test {
protected:
    void TearDown() override { reshape(GL_TEST_WINDOW_SIZE, GL_TEST_WINDOW_SIZE); }
};

TEST_F(ReshapeGl, SixtyDegreesHighAtTheWindowsAspectFromHalfAUnitTo80) {
    struct Case {
        int width, height;
    };
    const double half_angle = std::tan(30 * std::acos(-1.0) / 180);
    for (const Case& c : {Case{200, 200}, Case{300, 150}, Case{150, 300}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        reshape(c.width, c.height);
        glLoadIdentity();  // the eye at the origin looking down -z
        const double aspect = static_cast<double>(c.width) / c.height;
        const double d = 10;
        // GL keeps the matrices in single precision: a thousandth of a pixel
        // or of the depth range is far below what a wrong value would move.

        const auto top = project(0, d * half_angle, -d);
        EXPECT_NEAR(top[0], c.width / 2.0, 1e-3);
        EXPECT_NEAR(top[1], c.height, 1e-3);
        const auto right = project(d * half_angle * aspect, 0, -d);
        EXPECT_NEAR(right[0], c.width, 1e-3);
        EXPECT_NEAR(right[1], c.height / 2.0, 1e-3);

        EXPECT_NEAR(project(0, 0, -0.5)[2], 0, 1e-3);
        EXPECT_NEAR(project(0, 0, -80)[2], 1, 1e-3);
    }
}

}  // namespace
