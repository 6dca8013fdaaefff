// The driver window's speed readout and the main window's information
// picture, read back from the frame display draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/shell_state.h"
#include "gfx/glut_api.h"
#include "render/environment.h"
#include "render/scene_passes.h"
#include "sim/car_state.h"
#include "tests/gl/picture_folder.h"
#include "tests/gl/windows/capture_seam.h"
#include "tests/gl/windows/window_probes.h"
#include "tests/support/race_reset.h"

namespace {

// The six rows each digit shows, bottom first, 16 pixels a row with the
// leftmost in the top bit: rows 0, 2, 4, 6, 8 and 10 of its twelve.
constexpr unsigned SHOWN_ROWS[10][6] = {
    {0x0FF0, 0x0C30, 0x0C30, 0x0C30, 0x0C30, 0x0FF0},
    {0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180},
    {0x0FF0, 0x0C00, 0x0FF0, 0x0030, 0x0030, 0x0FF0},
    {0x0FF0, 0x0030, 0x0030, 0x03F0, 0x0030, 0x0FF0},
    {0x0030, 0x0030, 0x0030, 0x0FF0, 0x0C30, 0x0C30},
    {0x0FF0, 0x0030, 0x0030, 0x0FF0, 0x0C00, 0x0FF0},
    {0x0FF0, 0x0C30, 0x0C30, 0x0FF0, 0x0C00, 0x0FF0},
    {0x0030, 0x0030, 0x0030, 0x0030, 0x0030, 0x0FF0},
    {0x0FF0, 0x0C30, 0x0C30, 0x0FF0, 0x0C30, 0x0FF0},
    {0x0030, 0x0030, 0x0030, 0x0FF0, 0x0C30, 0x0FF0},
};

constexpr int GLYPH_WIDTH = 16;
constexpr int GLYPH_ROWS = 6;

bool is_yellow(const float* rgb) {
    return rgb[0] > 0.5f && rgb[1] > 0.5f && rgb[2] < 0.3f;
}

// The readout as the driver window shows it: each glyph's bitmap sits 90
// pixels above the raster position (0, 1, -8) under the identity modelview,
// the first 135 pixels left of it, the next ones 15 further right each. A
// digit that matches no glyph reads as '?'.
std::string read_readout() {
    GLdouble identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GLdouble proj[16];
    GLint view[4];
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, view);
    GLdouble rx = 0, ry = 0, rz = 0;
    gluProject(0, 1, -8, identity, proj, view, &rx, &ry, &rz);
    std::string digits;
    for (int k = 0; k < 3; ++k) {
        const int x0 = static_cast<int>(rx - 135) + 15 * k;
        const int y0 = static_cast<int>(ry + 90);
        std::vector<float> rgb(GLYPH_WIDTH * GLYPH_ROWS * 3);
        glReadBuffer(GL_BACK);
        glReadPixels(x0, y0, GLYPH_WIDTH, GLYPH_ROWS, GL_RGB, GL_FLOAT, rgb.data());
        char read = '?';
        for (int d = 0; d < 10 && read == '?'; ++d) {
            bool match = true;
            for (int row = 0; row < GLYPH_ROWS; ++row) {
                for (int col = 0; col < GLYPH_WIDTH; ++col) {
                    const bool lit = (SHOWN_ROWS[d][row] >> (15 - col)) & 1;
                    match = match && lit == is_yellow(&rgb[3 * (row * GLYPH_WIDTH + col)]);
                }
            }
            if (match) {
                read = static_cast<char>('0' + d);
            }
        }
        digits += read;
    }
    return digits;
}

void press(unsigned char key, int times) {
    glutSetWindow(main_window);
    for (int i = 0; i < times; ++i) {
        handle_key(key, 0, 0);
    }
}

std::string readout_shown() {
    std::string shown;
    display_and_read(driver_window, [&] { shown = read_readout(); });
    return shown;
}

// A picture whose every pixel differs from its neighbours, so any shift,
// flip or scaling shows.
constexpr int INFO_WIDTH = 24;
constexpr int INFO_HEIGHT = 10;

std::vector<unsigned char> info_pattern(unsigned char blue) {
    std::vector<unsigned char> rgb;
    for (int y = 0; y < INFO_HEIGHT; ++y) {
        for (int x = 0; x < INFO_WIDTH; ++x) {
            rgb.push_back(static_cast<unsigned char>(10 * x));
            rgb.push_back(static_cast<unsigned char>(25 * y));
            rgb.push_back(blue);
        }
    }
    return rgb;
}

void write_info(unsigned char blue) {
    const auto rgb = info_pattern(blue);
    ASSERT_TRUE(
        write_sgi_image("info.rgb.new", rgb.data(), INFO_WIDTH, INFO_HEIGHT, 3, SgiStorage::rle));
    ASSERT_EQ(std::rename("info.rgb.new", "info.rgb"), 0);
}

// The lower-left corner of the main window, one picture's size and a margin,
// as 8-bit RGB, bottom row first.
std::vector<unsigned char> lower_left_corner() {
    std::vector<unsigned char> rgb;
    display_and_read(main_window, [&] {
        rgb.resize((INFO_WIDTH + 1) * (INFO_HEIGHT + 1) * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, INFO_WIDTH + 1, INFO_HEIGHT + 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    });
    return rgb;
}

// Whether the corner shows exactly the picture of `blue`, pixel for pixel,
// with the scene (not the picture) just beyond its right and top edges.
testing::AssertionResult shows_info(const std::vector<unsigned char>& corner, unsigned char blue) {
    const auto want = info_pattern(blue);
    const int stride = INFO_WIDTH + 1;
    for (int y = 0; y < INFO_HEIGHT; ++y) {
        for (int x = 0; x < INFO_WIDTH; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int got = corner[3 * (y * stride + x) + c];
                const int expected = want[3 * (y * INFO_WIDTH + x) + c];
                if (got != expected) {
                    return testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") channel " << c << " is " << got
                           << ", want " << expected;
                }
            }
        }
    }
    const unsigned char* beyond = &corner[3 * (0 * stride + INFO_WIDTH)];
    if (beyond[2] == blue) {
        return testing::AssertionFailure() << "the picture reaches past its width";
    }
    return testing::AssertionSuccess();
}

class OverlaysGl : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<PictureFolder>();
        PictureFolder::write_solid("gravel1.rgb", {0, 0, 255});
    }
    static void TearDownTestSuite() { folder_.reset(); }
    void SetUp() override { reset_race_state(); }
    void TearDown() override { reset_race_state(); }
    static std::unique_ptr<PictureFolder> folder_;
};

std::unique_ptr<PictureFolder> OverlaysGl::folder_;

TEST_F(OverlaysGl, ReadoutShowsCar2sSpeedInThreeDigits) {
    struct Case {
        int a_presses, z_presses;
        const char* shown;
    };
    const Case cases[] = {
        {0, 0, "000"}, {1, 0, "008"}, {12, 0, "099"}, {13, 0, "108"}, {13, 13, "000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a_presses << " A, " << c.z_presses << " Z");
        car2.speed = 0;
        press('a', c.a_presses);
        press('z', c.z_presses);
        EXPECT_EQ(readout_shown(), c.shown);
    }
}

TEST_F(OverlaysGl, ReadoutStaysWholeAfterATextureLoadInTheDriverWindow) {
    environment.track_textured = 1;
    readout_shown();  // uploads the gravel in this window, at unpack alignment 1
    for (const auto& c : {std::pair<int, const char*>{1, "008"}, {13, "108"}}) {
        car2.speed = 0;
        press('a', c.first);
        EXPECT_EQ(readout_shown(), c.second);
    }
}

TEST_F(OverlaysGl, InfoPictureSitsAtTheLowerLeftPixelForPixelUnfogged) {
    write_info(200);
    show_info = 1;
    EXPECT_TRUE(shows_info(lower_left_corner(), 200));
    fog_on = 1;
    lower_left_corner();
    EXPECT_TRUE(shows_info(lower_left_corner(), 200)) << "with fog on";
}

TEST_F(OverlaysGl, InfoPictureFollowsItsFile) {
    write_info(200);
    show_info = 1;
    lower_left_corner();

    write_info(60);
    EXPECT_TRUE(shows_info(lower_left_corner(), 60)) << "replaced";

    std::remove("info.rgb");
    testing::internal::CaptureStderr();
    const auto corner = lower_left_corner();
    lower_left_corner();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(shows_info(corner, 60)) << "removed";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("info.rgb"), std::string::npos) << said;

    write_info(200);
    EXPECT_TRUE(shows_info(lower_left_corner(), 200)) << "back again";
}

TEST_F(OverlaysGl, InfoPictureIsNotOpenedWhileHidden) {
    write_info(200);
    OpenWatch opens(folder_->path());
    opens.take_count();
    lower_left_corner();
    lower_left_corner();
    EXPECT_EQ(opens.take_count(), 0);
}

}  // namespace
