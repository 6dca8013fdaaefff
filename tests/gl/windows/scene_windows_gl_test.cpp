// The whole scene in both program windows through the display callback:
// every toggle combination, and what steady frames do.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/shell_state.h"
#include "cars/car_drawing.h"
#include "gfx/glut_api.h"
#include "render/environment.h"
#include "render/scene_passes.h"
#include "sim/debug_mode.h"
#include "tests/gl/picture_folder.h"
#include "tests/gl/windows/capture_seam.h"
#include "tests/gl/windows/window_probes.h"
#include "tests/support/gl_object_counts.h"
#include "tests/support/race_reset.h"
#include "tests/support/toggle_bits.h"

namespace {

constexpr const char* SCENE_PICTURES[] = {
    "gravel1.rgb", "grass2.rgb",  "stone3.rgb",  "duvidov.rgb", "vok_id.rgb",
    "dorvane.rgb", "vok_dis.rgb", "opengl1.rgb", "banner.rgb",  "info.rgb",
};

constexpr int ALL_ON = (1 << TOGGLE_BITS) - 1;

class SceneWindowsGl : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<PictureFolder>();
        unsigned char shade = 0;
        for (const char* name : SCENE_PICTURES) {
            shade = static_cast<unsigned char>(shade + 25);
            PictureFolder::write_solid(name, {shade, static_cast<unsigned char>(255 - shade), 90});
        }
    }
    static void TearDownTestSuite() { folder_.reset(); }
    void SetUp() override { reset_race_state(); }
    void TearDown() override { reset_race_state(); }

    static std::unique_ptr<PictureFolder> folder_;
};

std::unique_ptr<PictureFolder> SceneWindowsGl::folder_;

// Every combination runs through draw_scene in the one-window suite; here,
// in the program's own (larger, multisampled) windows, nothing and
// everything on, each toggle alone and everything but each one.
TEST_F(SceneWindowsGl, ToggleCombinationsDrawCleanlyInBothWindows) {
    std::vector<int> combinations = {0, ALL_ON};
    for (int t = 0; t < TOGGLE_BITS; ++t) {
        combinations.push_back(1 << t);
        combinations.push_back(ALL_ON & ~(1 << t));
    }
    for (int bits : combinations) {
        set_toggles(bits);
        for (int window : {driver_window, main_window}) {
            SCOPED_TRACE(testing::Message() << "toggle bits " << bits << ", window " << window);
            glutSetWindow(window);
            const GLint depth = modelview_stack_depth();
            GLint depth_at_swap = -1;
            GLenum error_at_swap = GL_NO_ERROR;
            testing::internal::CaptureStdout();  // the debug corner lines
            display_and_read(window, [&] {
                depth_at_swap = modelview_stack_depth();
                error_at_swap = glGetError();
            });
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(depth_at_swap, depth);
            EXPECT_EQ(error_at_swap, static_cast<GLenum>(GL_NO_ERROR));
            EXPECT_EQ(modelview_stack_depth(), depth);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }
}

TEST_F(SceneWindowsGl, SteadyFramesOpenNoPictureAndMakeNoObjectInEitherWindow) {
    set_toggles(ALL_ON & ~(1 << 8));  // everything but the debug prints
    GlObjectCount before[2];
    const int windows[2] = {driver_window, main_window};
    for (int i = 0; i < 2; ++i) {
        display_and_read(windows[i], [&] { before[i] = count_gl_objects(); });
    }
    const GLUquadric* quadric = environment.quadric;
    OpenWatch opens(folder_->path());
    for (int frame = 0; frame < 5; ++frame) {
        for (int window : windows) {
            display_and_read(window, [] {});
        }
    }
    EXPECT_EQ(opens.take_count(), 0);
    for (int i = 0; i < 2; ++i) {
        GlObjectCount after;
        display_and_read(windows[i], [&] { after = count_gl_objects(); });
        EXPECT_EQ(after.textures, before[i].textures) << "window " << windows[i];
        EXPECT_EQ(after.lists, before[i].lists) << "window " << windows[i];
    }
    EXPECT_EQ(environment.quadric, quadric);
}

// With each car model and everything on, once both windows have drawn a
// frame, further frames compile no display list, name none and make no
// quadric in either window.
TEST_F(SceneWindowsGl, SteadyFramesCompileNoListAndMakeNoQuadricInEitherWindow) {
    const int windows[2] = {driver_window, main_window};
    for (int model_bit : {0, 1 << 9}) {
        set_toggles((ALL_ON & ~(1 << 8) & ~(1 << 9)) | model_bit);  // no debug prints
        SCOPED_TRACE(primary_model_on ? "single-seater" : "coupe");
        for (int window : windows) {
            display_and_read(window, [] {});
        }
        const int compiled = lists_compiled;
        const int blocks = list_blocks_made;
        const int quadrics = quadrics_made;
        for (int frame = 0; frame < 5; ++frame) {
            for (int window : windows) {
                display_and_read(window, [] {});
            }
        }
        EXPECT_EQ(lists_compiled, compiled);
        EXPECT_EQ(list_blocks_made, blocks);
        EXPECT_EQ(quadrics_made, quadrics);
    }
}

}  // namespace
