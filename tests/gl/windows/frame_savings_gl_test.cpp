// The frame's savings change no pixel: with them on and off, every feature
// set, from a dozen cameras of both windows (riding cameras, the driver's
// four directions, mid-crash among them), draws byte for byte the same
// picture, in the back buffer before the swap and in the window as the X
// server shows it after; and leaves the race in the same state.
// Google Test first: X11's macro None would clash with its names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/race_driver.h"
#include "app/shell_state.h"
#include "cars/car_drawing.h"
#include "cars/car_models.h"
#include "gfx/gl_context.h"
#include "gfx/glut_api.h"
#include "render/environment.h"
#include "render/frame_savings.h"
#include "sim/random.h"
#include "tests/gl/windows/capture_seam.h"
#include "tests/support/race_globals.h"
#include "tests/support/race_reset.h"
#include "tests/support/toggle_bits.h"

namespace {

// ---- Cameras ----------------------------------------------------------------

constexpr int NO_KEY = -1;
constexpr double DEGREES = 3.14159265358979323846 / 180;

struct Camera {
    const char* name;
    int ticks;        // of the race from the start grid, before the rest
    bool place_car2;  // else car2 stays where the race left it
    float car2_x, car2_z, car2_turn;
    int digit_key;    // a main camera key '0'..'9', or NO_KEY
    int special_key;  // a GLUT special key, or NO_KEY
    int driver_look;  // GLUT_KEY_UP, _DOWN, _LEFT or _RIGHT
    int crash_ticks;  // > 0: car2 crashed that many ticks ago
};

// Chosen so that pieces and cars cross the edges of the views: the driver's
// view sees a corner of the stadium at a time, the fixed cameras see it
// from low, high and aside, the riding cameras move with the cars.
const Camera CAMERAS[] = {
    {"start grid, top view, driver ahead", 0, false, 0, 0, 0, NO_KEY, GLUT_KEY_F1, GLUT_KEY_UP, 0},
    {"far curve, low side view, driver right", 30, false, 0, 0, 0, NO_KEY, GLUT_KEY_F2,
     GLUT_KEY_RIGHT, 0},
    {"start straight from low, driver left", 10, true, 4.8f, 2, 30, NO_KEY, GLUT_KEY_F4,
     GLUT_KEY_LEFT, 0},
    {"high corner, driver back on the back straight", 60, true, -4.5f, 0, 180, NO_KEY,
     GLUT_KEY_INSERT, GLUT_KEY_DOWN, 0},
    {"other high corner, driver round the far curve", 90, true, 0, -11, 90, NO_KEY, GLUT_KEY_HOME,
     GLUT_KEY_UP, 0},
    {"riding on car1", 45, true, 4.5f, 4, 0, '5', NO_KEY, GLUT_KEY_UP, 0},
    {"riding on car2", 20, true, -4, 5, 200, '0', NO_KEY, GLUT_KEY_UP, 0},
    {"middle, following car2, driver facing the grandstands", 15, true, 5, -3, -90, '6', NO_KEY,
     GLUT_KEY_UP, 0},
    {"over the stadium, driver facing a sign", 25, true, -3.5f, -9, 45, NO_KEY, GLUT_KEY_F9,
     GLUT_KEY_UP, 0},
    {"towards the far sign, driver at the near curve", 70, true, 3.5f, 9, 0, NO_KEY, GLUT_KEY_F11,
     GLUT_KEY_LEFT, 0},
    {"mid-crash, from the roof corner, following car2", 12, true, 4.5f, -2, 0, '9', NO_KEY,
     GLUT_KEY_UP, 10},
    {"mid-crash, low from the grandstands, driver back", 12, true, 4.2f, -1, 10, NO_KEY,
     GLUT_KEY_F3, GLUT_KEY_DOWN, 25},
    {"behind car1, following it", 100, false, 0, 0, 0, '2', NO_KEY, GLUT_KEY_RIGHT, 0},
};

void set_up(const Camera& camera, int feature_bits) {
    reset_race_state(7);
    set_toggles(feature_bits);
    for (int i = 0; i < camera.ticks; ++i) {
        run_race_tick();
    }
    if (camera.place_car2) {
        car2.pos_x = camera.car2_x;
        car2.pos_z = camera.car2_z;
        car2.turn_angle = camera.car2_turn;
        car2.heading = static_cast<float>(camera.car2_turn * DEGREES);
    }
    car2.speed = 0;
    if (camera.crash_ticks > 0) {
        crashed = 1;
        debris.start();
        for (int i = 0; i < camera.crash_ticks; ++i) {
            debris.update();
        }
    }
    if (camera.digit_key != NO_KEY) {
        handle_key(static_cast<unsigned char>(camera.digit_key), 0, 0);
    }
    if (camera.special_key != NO_KEY) {
        handle_special_key(camera.special_key, 0, 0);
    }
    handle_special_key(camera.driver_look, 0, 0);
}

// ---- Pictures ---------------------------------------------------------------

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> back;   // RGBA read before the swap
    std::vector<unsigned char> shown;  // the window's pixels from the X server after it
};

std::vector<unsigned char> window_from_x_server(int width, int height) {
    Display* display = current_x_display();
    const Window window = current_x_drawable();
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned int>(width),
                              static_cast<unsigned int>(height), AllPlanes, ZPixmap);
    std::vector<unsigned char> bytes;
    if (image == nullptr) {
        return bytes;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            bytes.push_back(static_cast<unsigned char>(pixel >> 16));
            bytes.push_back(static_cast<unsigned char>(pixel >> 8));
            bytes.push_back(static_cast<unsigned char>(pixel));
        }
    }
    XDestroyImage(image);
    return bytes;
}

// Leaves frame_savings_on as it found it, so that the race's state after
// the two frames compares whole.
Picture draw_window(int window, int savings) {
    const int savings_before = frame_savings_on;
    frame_savings_on = savings;
    Picture picture;
    display_and_read(window, [&] {
        picture.width = glutGet(GLUT_WINDOW_WIDTH);
        picture.height = glutGet(GLUT_WINDOW_HEIGHT);
        picture.back.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                     picture.back.data());
    });
    glFinish();
    picture.shown = window_from_x_server(picture.width, picture.height);
    frame_savings_on = savings_before;
    return picture;
}

// How many pixels differ, and the first of them, for the message.
std::string difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                       int width, int channels) {
    if (a.size() != b.size()) {
        return "sizes differ";
    }
    long count = 0;
    long first = -1;
    for (std::size_t i = 0; i < a.size(); i += static_cast<std::size_t>(channels)) {
        if (std::memcmp(&a[i], &b[i], static_cast<std::size_t>(channels)) != 0) {
            if (first < 0) {
                first = static_cast<long>(i) / channels;
            }
            ++count;
        }
    }
    if (count == 0) {
        return "";
    }
    char text[128];
    std::snprintf(text, sizeof text, "%ld pixels differ, the first at (%ld, %ld)", count,
                  first % width, first / width);
    return text;
}

// ---- The feature sets -------------------------------------------------------

constexpr int FOG = 1, REFLECTIONS = 2, SHADOWS = 4, TRACK = 8, SURFACE = 16, BUILDINGS = 32,
              SIGNS = 64, INFO = 128, COUPE = 512;
constexpr int EVERYTHING = FOG | REFLECTIONS | SHADOWS | TRACK | SURFACE | BUILDINGS | SIGNS | INFO;

struct FeatureSet {
    const char* name;
    int bits;
};

const FeatureSet FEATURE_SETS[] = {
    {"nothing on", 0},
    {"surface texture", SURFACE},
    {"track texture", TRACK},
    {"building textures", BUILDINGS},
    {"sign textures", SIGNS},
    {"fog", FOG},
    {"reflections", REFLECTIONS},
    {"shadows", SHADOWS},
    {"reflections and shadows", REFLECTIONS | SHADOWS},
    {"the coupe", COUPE},
    {"information picture", INFO},
    {"everything on", EVERYTHING},
    {"everything on with the coupe", EVERYTHING | COUPE},
};

class FrameSavingsGl : public testing::Test {
protected:
    static void SetUpTestSuite() {
        char* cwd = getcwd(nullptr, 0);
        previous_folder_ = cwd;
        std::free(cwd);
        // The real pictures: their detail shows any texture coordinate or
        // binding a held-back piece failed to leave behind.
        ASSERT_EQ(chdir(DRAVELLE_PICTURES_DIR), 0) << DRAVELLE_PICTURES_DIR;
    }
    static void TearDownTestSuite() {
        if (chdir(previous_folder_.c_str()) != 0) {
            std::perror(previous_folder_.c_str());
        }
    }
    void TearDown() override { reset_race_state(); }

    static std::string previous_folder_;
};

std::string FrameSavingsGl::previous_folder_;

TEST_F(FrameSavingsGl, EveryFeatureSetAndCameraDrawsTheSamePicturesWithAndWithoutThem) {
    const int windows[2] = {driver_window, main_window};
    for (const FeatureSet& set : FEATURE_SETS) {
        set_toggles(set.bits);
        // The clear colour follows the fog one frame late.
        for (int window : windows) {
            display_and_read(window, [] {});
        }
        for (const Camera& camera : CAMERAS) {
            set_up(camera, set.bits);
            const RaceGlobals before = RaceGlobals::take();
            for (int window : windows) {
                SCOPED_TRACE(testing::Message()
                             << set.name << "; " << camera.name << "; "
                             << (window == driver_window ? "Driver View" : "main window"));
                before.put_back();
                const Picture reference = draw_window(window, 0);
                const RaceGlobals after_reference = RaceGlobals::take();
                before.put_back();
                const Picture fresh = draw_window(window, 1);
                const RaceGlobals after_fresh = RaceGlobals::take();

                ASSERT_FALSE(reference.shown.empty());
                EXPECT_EQ(difference(reference.back, fresh.back, reference.width, 4), "")
                    << "back buffer";
                EXPECT_EQ(difference(reference.shown, fresh.shown, reference.width, 3), "")
                    << "window";
                EXPECT_TRUE(after_reference == after_fresh) << "race state after the frame";
            }
            before.put_back();
        }
    }
}

}  // namespace
