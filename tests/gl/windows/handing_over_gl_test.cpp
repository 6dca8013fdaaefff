// When a scene hands its passes to the driver one by one: a glFlush after a
// pass, besides the one that ends every frame. A scene hands them over when
// it has at least 40000 pixels per rasteriser thread, its pixels counted
// once more for reflections and once more for shadows. The windows are
// resized as a user would; the expected answers are worked from those
// numbers, at the rasteriser threads this run has (LP_NUM_THREADS; ctest
// runs the suite at 2 and this test again at 12).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "app/input.h"
#include "app/shell_state.h"
#include "gfx/glut_api.h"
#include "render/frame_savings.h"
#include "render/scene_passes.h"
#include "tests/gl/windows/capture_seam.h"
#include "tests/support/race_reset.h"

namespace {
int flushes = 0;
}

// Every glFlush of the program's own code comes through here
// (-Wl,--wrap=glFlush).
extern "C" void __real_glFlush();
extern "C" void __wrap_glFlush() {
    ++flushes;
    __real_glFlush();
}

namespace {

enum Which { MAIN, DRIVER };

// Resizes the window and lets its reshape callback set the viewport.
void resize(int window, int width, int height) {
    glutSetWindow(window);
    glutReshapeWindow(width, height);
    for (int i = 0; i < 200; ++i) {
        glutMainLoopEvent();
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        if (glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height &&
            viewport[2] == width && viewport[3] == height) {
            return;
        }
        usleep(10000);
    }
    FAIL() << "the window did not take the size " << width << " x " << height;
}

int flushes_in_a_frame(int window) {
    flushes = 0;
    display_and_read(window, [] {});
    return flushes;
}

class HandingOver : public testing::Test {
protected:
    void SetUp() override { reset_race_state(); }
    void TearDown() override {
        reset_race_state();
        // The sizes the program opens them with, for the tests that follow.
        resize(main_window, 600, 400);
        resize(driver_window, 300, 300);
        // A frame of each at that size: the driver resizes a window's
        // buffers as it draws there after the resize.
        for (int window : {main_window, driver_window}) {
            display_and_read(window, [] {});
        }
        reset_race_state();
    }
};

TEST_F(HandingOver, AtLeastFortyThousandPixelsPerRasteriserThread) {
    const char* set = std::getenv("LP_NUM_THREADS");
    ASSERT_NE(set, nullptr) << "run with LP_NUM_THREADS set (scripts/with_xvfb.sh sets it)";
    const int threads = std::atoi(set);

    struct Case {
        int threads;
        Which window;
        int width, height;
        int reflections, shadows;
        bool hands_over;
    };
    const Case cases[] = {
        // Two threads: 80000 pixels.
        {2, MAIN, 600, 400, 0, 0, true},     // 240000
        {2, DRIVER, 300, 300, 0, 0, true},   // 90000
        {2, MAIN, 400, 200, 0, 0, true},     // 80000, just enough
        {2, MAIN, 399, 200, 0, 0, false},    // 79800
        {2, MAIN, 200, 150, 0, 0, false},    // 30000
        {2, MAIN, 200, 150, 1, 0, false},    // 60000
        {2, MAIN, 200, 150, 0, 1, false},    // 60000
        {2, MAIN, 200, 150, 1, 1, true},     // 90000
        {2, DRIVER, 200, 200, 1, 0, true},   // 80000
        {2, DRIVER, 160, 160, 1, 1, false},  // 76800
        // Twelve threads: 480000 pixels.
        {12, MAIN, 600, 400, 0, 0, false},    // 240000
        {12, MAIN, 600, 400, 1, 0, true},     // 480000, just enough
        {12, MAIN, 600, 400, 0, 1, true},     // 480000
        {12, MAIN, 600, 400, 1, 1, true},     // 720000
        {12, MAIN, 800, 600, 0, 0, true},     // 480000
        {12, MAIN, 799, 600, 0, 0, false},    // 479400
        {12, MAIN, 200, 150, 1, 1, false},    // 90000
        {12, DRIVER, 300, 300, 1, 1, false},  // 270000
        {12, DRIVER, 400, 400, 1, 1, true},   // 480000
    };
    int checked = 0;
    for (const Case& c : cases) {
        if (c.threads != threads) {
            continue;
        }
        const int window = c.window == MAIN ? main_window : driver_window;
        SCOPED_TRACE(testing::Message()
                     << (c.window == MAIN ? "main window " : "Driver View ") << c.width << " x "
                     << c.height << ", reflections " << c.reflections << ", shadows " << c.shadows
                     << ", " << c.threads << " threads");
        resize(window, c.width, c.height);
        reflections_on = c.reflections;
        shadows_on = c.shadows;
        const int seen = flushes_in_a_frame(window);
        if (c.hands_over) {
            EXPECT_GT(seen, 1) << "the passes were not handed over";
        } else {
            EXPECT_EQ(seen, 1) << "the passes were handed over";
        }
        // Switched off, the frame is drawn as before the savings: one flush.
        frame_savings_on = 0;
        EXPECT_EQ(flushes_in_a_frame(window), 1) << "with the savings off";
        frame_savings_on = 1;
        ++checked;
    }
    EXPECT_GE(checked, 8) << "no cases for " << threads << " threads";
}

}  // namespace
