// The scene as draw_scene composes it, read back from the back buffer at
// world points projected with the window's own matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/display.h"
#include "app/overlays.h"
#include "app/shell_state.h"
#include "cars/car_drawing.h"
#include "gfx/gl_api.h"
#include "render/environment.h"
#include "render/scene_passes.h"
#include "tests/gl/gl_window.h"
#include "tests/gl/picture_folder.h"
#include "tests/support/race_reset.h"
#include "tests/support/toggle_bits.h"

namespace {

constexpr Rgb GRAVEL = {0, 0, 255};
constexpr Rgb GRASS = {255, 0, 255};
constexpr Rgb NEW_GRAVEL = {255, 0, 0};

// Every picture the scene may read, each in a colour of its own.
struct NamedColour {
    const char* name;
    Rgb colour;
};
constexpr NamedColour SCENE_PICTURES[] = {
    {"gravel1.rgb", GRAVEL},        {"grass2.rgb", GRASS},          {"stone3.rgb", {128, 128, 0}},
    {"duvidov.rgb", {0, 128, 128}}, {"vok_id.rgb", {128, 0, 128}},  {"dorvane.rgb", {255, 128, 0}},
    {"vok_dis.rgb", {0, 255, 128}}, {"opengl1.rgb", {128, 0, 255}}, {"banner.rgb", {255, 255, 128}},
    {"info.rgb", {64, 192, 255}},
};

// The ground under GL_LIGHT0 from (-5, 15, 5) with normal (0, 1, 0), plus
// GL's initial global ambient of 0.2: material x (0.2 + 15 / sqrt(275)).
constexpr float GROUND_LIGHT = 0.2f + 0.904534f;
constexpr std::array<float, 3> LIT_GROUND = {0.1f * GROUND_LIGHT, 0.6f * GROUND_LIGHT,
                                             0.2f * GROUND_LIGHT};

struct WorldPoint {
    double x, y, z;
};
constexpr WorldPoint BACKGROUND = {-9, 0, 0};  // beyond the ground's -x edge
constexpr WorldPoint TRACK_POINTS[] = {{4.5, 0, 4}, {-4.5, 0, -4}, {-3.5, 0, -10}, {3.5, 0, 10}};
constexpr WorldPoint GROUND_POINTS[] = {{0, 0, 0}, {-6.5, 0, 2}};

std::array<float, 3> colour_at(const WorldPoint& p) {
    const auto w = project(p.x, p.y, p.z);
    return pixel_at(static_cast<int>(w[0]), static_cast<int>(w[1]));
}

GLint stencil_at(const WorldPoint& p) {
    const auto w = project(p.x, p.y, p.z);
    GLint value = -1;
    glReadBuffer(GL_BACK);
    glReadPixels(static_cast<int>(w[0]), static_cast<int>(w[1]), 1, 1, GL_STENCIL_INDEX, GL_INT,
                 &value);
    return value;
}

void expect_colour(const std::array<float, 3>& got, const std::array<float, 3>& want) {
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(got[c], want[c], COLOUR_TOLERANCE) << "channel " << c;
    }
}

std::array<float, 3> half_of(Rgb colour) {
    return {channel(colour[0]) / 2, channel(colour[1]) / 2, channel(colour[2]) / 2};
}

// Straight down onto the middle of the start/finish strip from 1.5 up, close
// enough that each checker square covers over a dozen pixels.
void strip_camera() {
    top_view_camera();
    glLoadIdentity();
    gluLookAt(4.5, 1.5, -1, 4.5, 0, -1, 1, 0, 0);
}

void set_all_toggles(int value) {
    fog_on = reflections_on = shadows_on = value;
    environment.track_textured = environment.surface_textured = value;
    environment.buildings_textured = environment.signs_textured = value;
}

class SceneGl : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<PictureFolder>();
        for (const NamedColour& picture : SCENE_PICTURES) {
            PictureFolder::write_solid(picture.name, picture.colour);
        }
        // As the program's start-up does once.
        build_shadow_matrix(shadow_matrix, shadow_plane, light_position);
    }
    static void TearDownTestSuite() { folder_.reset(); }

    void SetUp() override {
        reset_race_state();
        camera_ = top_view_camera;
    }
    void TearDown() override { reset_race_state(); }

    // One frame as the display callback draws it, short of the swap, so the
    // back buffer can be read.
    void frame() {
        glClear(frame_clear_mask());
        camera_();
        draw_scene();
    }
    // The clear colour a fog change sets shows from the frame after it.
    void two_frames() {
        frame();
        frame();
    }

    static std::unique_ptr<PictureFolder> folder_;
    void (*camera_)() = top_view_camera;
};

std::unique_ptr<PictureFolder> SceneGl::folder_;

TEST_F(SceneGl, BackgroundTurnsFogGreyFromTheNextFrame) {
    two_frames();
    expect_colour(colour_at(BACKGROUND), {0, 0, 0});

    fog_on = 1;
    frame();
    expect_colour(colour_at(BACKGROUND), {0, 0, 0});
    frame();
    expect_colour(colour_at(BACKGROUND), {0.5f, 0.5f, 0.5f});

    fog_on = 0;
    frame();
    expect_colour(colour_at(BACKGROUND), {0.5f, 0.5f, 0.5f});
    frame();
    expect_colour(colour_at(BACKGROUND), {0, 0, 0});
}

TEST_F(SceneGl, TrackIsHalfGreyOverTheBlackBackground) {
    two_frames();
    for (const WorldPoint& p : TRACK_POINTS) {
        SCOPED_TRACE(testing::Message() << "track at " << p.x << ", " << p.z);
        expect_colour(colour_at(p), {0.25f, 0.25f, 0.25f});
    }
}

TEST_F(SceneGl, GroundIsLitGreen) {
    two_frames();
    for (const WorldPoint& p : GROUND_POINTS) {
        SCOPED_TRACE(testing::Message() << "ground at " << p.x << ", " << p.z);
        expect_colour(colour_at(p), LIT_GROUND);
    }
}

TEST_F(SceneGl, TrackAndGroundTexturesShowExactlyWhileTheirTogglesAreOn) {
    struct Case {
        int track, surface;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
        SCOPED_TRACE(testing::Message() << "track " << c.track << " surface " << c.surface);
        environment.track_textured = c.track;
        environment.surface_textured = c.surface;
        two_frames();
        // DECAL keeps the track's alpha of 0.5, so gravel shows at half over black.
        expect_colour(colour_at(TRACK_POINTS[0]),
                      c.track ? half_of(GRAVEL) : std::array<float, 3>{0.25f, 0.25f, 0.25f});
        expect_colour(colour_at(GROUND_POINTS[0]),
                      c.surface ? std::array<float, 3>{1, 0, 1} : LIT_GROUND);
    }
}

TEST(CheckerImage, IsEightByEightSquaresOfEightPixelsBlackAtTheOrigin) {
    struct Case {
        int row, column;
        unsigned char value;
    };
    const Case cases[] = {{0, 0, 0},   {0, 8, 255}, {8, 0, 255},   {8, 8, 0},  {7, 7, 0},
                          {7, 8, 255}, {63, 63, 0}, {63, 55, 255}, {16, 0, 0}, {0, 24, 255}};
    environment.make_checker_image();
    for (const Case& c : cases) {
        const unsigned char* pixel = environment.checker_image + 256 * c.row + 4 * c.column;
        EXPECT_EQ(pixel[0], c.value) << "row " << c.row << " column " << c.column;
        EXPECT_EQ(pixel[1], c.value);
        EXPECT_EQ(pixel[2], c.value);
        EXPECT_EQ(pixel[3], 255);
    }
}

TEST_F(SceneGl, CheckerStripLiesOnTheStraightOnlyWithTheTrackTexture) {
    camera_ = strip_camera;
    // Checker squares 3 and 4 across (s) in row 3 along (t): 8 squares each
    // way over x 3..6 and z -0.5..-1.5, black where the parities agree.
    const WorldPoint black_square = {3 + 3 * (3.5 / 8), 0, -0.5 - 3.5 / 8};
    const WorldPoint white_square = {3 + 3 * (4.5 / 8), 0, -0.5 - 3.5 / 8};

    environment.track_textured = 1;
    two_frames();
    // Half of the checker over half of the gravel over black.
    const auto gravel = half_of(GRAVEL);
    expect_colour(colour_at(black_square), {gravel[0] / 2, gravel[1] / 2, gravel[2] / 2});
    expect_colour(colour_at(white_square),
                  {0.5f + gravel[0] / 2, 0.5f + gravel[1] / 2, 0.5f + gravel[2] / 2});

    environment.track_textured = 0;
    two_frames();
    expect_colour(colour_at(black_square), {0.25f, 0.25f, 0.25f});
    expect_colour(colour_at(white_square), {0.25f, 0.25f, 0.25f});
}

// Shadows are drawn before the ground and write depth, so where one falls
// beside the track the ground stays out and 20 % of the background shows;
// on the track, 20 % of the half-grey track.
// High over the building's -z corner, so the rays to the ground points
// below pass beside the building, not through its walls.
void shadow_camera() {
    top_view_camera();
    glLoadIdentity();
    gluLookAt(8, 30, -8, 8, 0, -8, 1, 0, 0);
}

TEST_F(SceneGl, ShadowsDarkenWhatLiesUnderThem) {
    camera_ = shadow_camera;
    // Beyond the -z corner of the building at (8..11, -8.5..-3.5), 5 high:
    // its roof edge falls on y = 0 along (1/3, -1, -1/3) per unit of height.
    const WorldPoint in_building_shadow = {10.5, 0, -9.5};
    const WorldPoint ground_beside = {10.5, 0, -11.5};
    // Under the banner board over the start straight (z = -0.5, y 2 to 3).
    const WorldPoint in_banner_shadow = {4.5, 0, -1.33};

    shadows_on = 1;
    two_frames();
    expect_colour(colour_at(in_building_shadow), {0, 0, 0});
    expect_colour(colour_at(ground_beside), LIT_GROUND);
    expect_colour(colour_at(in_banner_shadow), {0.05f, 0.05f, 0.05f});

    shadows_on = 0;
    two_frames();
    expect_colour(colour_at(in_building_shadow), LIT_GROUND);
    expect_colour(colour_at(in_banner_shadow), {0.25f, 0.25f, 0.25f});
}

// The whole frame's RGB and stencil.
struct Frame {
    std::vector<float> rgb;
    std::vector<GLint> stencil;
};

Frame read_frame() {
    Frame f;
    f.rgb.resize(GL_TEST_WINDOW_SIZE * GL_TEST_WINDOW_SIZE * 3);
    f.stencil.resize(GL_TEST_WINDOW_SIZE * GL_TEST_WINDOW_SIZE);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, GL_TEST_WINDOW_SIZE, GL_TEST_WINDOW_SIZE, GL_RGB, GL_FLOAT, f.rgb.data());
    glReadPixels(0, 0, GL_TEST_WINDOW_SIZE, GL_TEST_WINDOW_SIZE, GL_STENCIL_INDEX, GL_INT,
                 f.stencil.data());
    return f;
}

// Low over the +x straight from the +z side, looking along it at car2
// parked across the track's outer edge.
void mirror_camera() {
    top_view_camera();
    glLoadIdentity();
    gluLookAt(5.5, 1.2, 3.5, 5.5, 0, 0, 0, 1, 0);
}

// The mirror image is whatever reflections add to the frame: it must show,
// and only at pixels the track marked in the stencil.
TEST_F(SceneGl, MirrorImageShowsOnlyInsideTheTrackOutline) {
    camera_ = mirror_camera;
    car2.pos_x = 5.9f;  // half over the track, half over the ground beyond x = 6
    two_frames();
    const Frame plain = read_frame();
    reflections_on = 1;
    two_frames();
    const Frame mirrored = read_frame();

    int changed = 0, changed_outside = 0;
    for (std::size_t i = 0; i < mirrored.stencil.size(); ++i) {
        bool differs = false;
        for (int c = 0; c < 3; ++c) {
            differs = differs || std::abs(mirrored.rgb[3 * i + c] - plain.rgb[3 * i + c]) > 0.01f;
        }
        if (differs) {
            ++changed;
            changed_outside += mirrored.stencil[i] == 1 ? 0 : 1;
        }
    }
    EXPECT_GT(changed, 200) << "the mirrored cars show in the track";
    EXPECT_EQ(changed_outside, 0);
}

TEST_F(SceneGl, ReflectionMarksOnlyTheTrackInTheStencil) {
    reflections_on = 1;
    two_frames();
    for (const WorldPoint& p : TRACK_POINTS) {
        EXPECT_EQ(stencil_at(p), 1) << "track at " << p.x << ", " << p.z;
        // With nothing above the floor to mirror, the track looks as it does without.
        expect_colour(colour_at(p), {0.25f, 0.25f, 0.25f});
    }
    for (const WorldPoint& p : GROUND_POINTS) {
        EXPECT_EQ(stencil_at(p), 0) << "ground at " << p.x << ", " << p.z;
    }
    EXPECT_EQ(stencil_at(BACKGROUND), 0);
}

// Both overlays run too (in one context here): the readout under the
// identity modelview before the camera, the information picture after it.
TEST_F(SceneGl, LeavesTheStateItPromisesInEveryToggleCombination) {
    for (int bits = 0; bits < (1 << TOGGLE_BITS); ++bits) {
        set_toggles(bits);
        SCOPED_TRACE(testing::Message() << "toggle bits " << bits);

        const GLint depth = modelview_depth();
        testing::internal::CaptureStdout();  // the debug corner lines
        glClear(frame_clear_mask());
        glLoadIdentity();
        draw_speed_readout();
        camera_();
        draw_info_screen();
        draw_scene();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(modelview_depth(), depth);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
        EXPECT_EQ(glIsEnabled(GL_FOG), fog_on ? GL_TRUE : GL_FALSE);
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4), std::vector<GLfloat>({1, 1, 1, 1}))
            << "the white the buildings leave";
        GLboolean colour_writes[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, colour_writes);
        for (GLboolean write : colour_writes) {
            EXPECT_TRUE(write);
        }
    }
}

TEST_F(SceneGl, SteadyFramesOpenNoPictureAndMakeNoObject) {
    set_all_toggles(1);
    frame();
    const GlObjectCount before = count_gl_objects();
    const GLUquadric* quadric = environment.quadric;
    OpenWatch opens(folder_->path());
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    EXPECT_EQ(opens.take_count(), 0);
    const GlObjectCount after = count_gl_objects();
    EXPECT_EQ(after.textures, before.textures);
    EXPECT_EQ(after.lists, before.lists);
    EXPECT_EQ(environment.quadric, quadric);
    EXPECT_NE(quadric, nullptr);
}

TEST_F(SceneGl, ReplacedPictureShowsAtTheNextFrame) {
    environment.track_textured = 1;
    two_frames();
    expect_colour(colour_at(TRACK_POINTS[0]), half_of(GRAVEL));

    OpenWatch opens(folder_->path());
    PictureFolder::write_solid("gravel1.rgb", NEW_GRAVEL);
    opens.take_count();  // the writer's own opens
    frame();
    expect_colour(colour_at(TRACK_POINTS[0]), half_of(NEW_GRAVEL));
    EXPECT_EQ(opens.take_count(), 1) << "read once, at the first frame after the change";

    PictureFolder::write_solid("gravel1.rgb", GRAVEL);
    frame();
}

TEST_F(SceneGl, RemovedOrBrokenPictureKeepsShowingWithOneLine) {
    environment.track_textured = 1;
    two_frames();

    std::remove("gravel1.rgb");
    testing::internal::CaptureStderr();
    frame();
    frame();
    std::string said = testing::internal::GetCapturedStderr();
    expect_colour(colour_at(TRACK_POINTS[0]), half_of(GRAVEL));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("gravel1.rgb"), std::string::npos) << said;

    // A file that is not a picture is refused the same way, once.
    std::FILE* broken = std::fopen("gravel1.rgb", "wb");
    std::fputs("not a picture", broken);
    std::fclose(broken);
    testing::internal::CaptureStderr();
    frame();
    frame();
    said = testing::internal::GetCapturedStderr();
    expect_colour(colour_at(TRACK_POINTS[0]), half_of(GRAVEL));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("gravel1.rgb"), std::string::npos) << said;

    // And it is taken up again once it is a sound picture.
    PictureFolder::write_solid("gravel1.rgb", NEW_GRAVEL);
    frame();
    expect_colour(colour_at(TRACK_POINTS[0]), half_of(NEW_GRAVEL));

    PictureFolder::write_solid("gravel1.rgb", GRAVEL);
    frame();
}

}  // namespace
