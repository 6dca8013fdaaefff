// The boxes the view test holds pieces to: every vertex a scenery piece or a
// car draws, captured with GL feedback, lies inside the box given for it, in
// every state that moves or adds geometry (shadow mode, textures, the
// spinning sign's angle, either car model in every paint, car1 round the
// curves and swerving, the wheels' steer and roll).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cars/car_drawing.h"
#include "cars/car_models.h"
#include "cars/car_placement.h"
#include "gfx/gl_api.h"
#include "gfx/view_culling.h"
#include "render/environment.h"
#include "render/scenery_geometry.h"
#include "sim/car_state.h"
#include "tests/gl/feedback_capture.h"
#include "tests/gl/gl_window.h"
#include "tests/gl/picture_folder.h"
#include "tests/support/race_reset.h"

namespace {

// Where a captured vertex lies outside `box`, or "" when none does.
std::string first_outside(const std::vector<CapturedPrimitive>& captured, const Bounds& box) {
    // Vertices are tried in the order they were captured and the search stops at the first one
    // beyond the box on some axis. The limits are inclusive with no tolerance, so a vertex exactly
    // on a face passes. An empty capture also gives "", which is why the tests assert that
    // something was captured before they trust this result.
    for (const CapturedPrimitive& p : captured) {
        for (const CapturedVertex& v : p.vertices) {
            for (int k = 0; k < 3; ++k) {
                if (v.at[k] < box.low[k] || v.at[k] > box.high[k]) {
                    // All three coordinates are given, not just the failing axis. std::to_string
                    // keeps six decimals, so a miss smaller than that can print the same as the
                    // limit.
                    return "(" + std::to_string(v.at[0]) + ", " + std::to_string(v.at[1]) + ", " +
                           std::to_string(v.at[2]) + ")";
                }
            }
        }
    }
    return "";
}

// The picture folder lives for the whole suite, while the race state, which is global and which
// both tests overwrite, is reset around each test.
class ViewReachGl : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The folder has to exist before the pictures are written, since write_solid is given only
        // a file name.
        folder_ = std::make_unique<PictureFolder>();
        for (const char* name : {"stone3.rgb", "duvidov.rgb", "vok_id.rgb", "dorvane.rgb",
                                 "vok_dis.rgb", "opengl1.rgb", "banner.rgb"}) {
            // One flat colour is enough, because only vertex positions are compared here.
            PictureFolder::write_solid(name, {200, 100, 50});
        }
    }
    static void TearDownTestSuite() { folder_.reset(); }
    void SetUp() override { reset_race_state(); }
    void TearDown() override { reset_race_state(); }
    static std::unique_ptr<PictureFolder> folder_;
};

std::unique_ptr<PictureFolder> ViewReachGl::folder_;

TEST_F(ViewReachGl, EveryScenePieceLiesWithinItsBox) {
    for (int textured : {0, 1}) {
        environment.buildings_textured = environment.signs_textured = textured;
        for (int shadow : {0, 1}) {
            // With both texture settings and both shadow settings, the seven angles put each piece
            // through 28 states.
            for (float spin : {0.0f, 30.0f, 45.0f, 90.0f, 135.0f, 210.0f, 300.0f}) {
                environment.spin_angle = spin;
                for (const SceneryPiece& piece : SCENERY_LAYOUT) {
                    SCOPED_TRACE(testing::Message()
                                 << "piece at (" << piece.at.x << ", " << piece.at.y << ", "
                                 << piece.at.z << "), textured " << textured << ", shadow "
                                 << shadow << ", spin " << spin);
                    const auto captured = capture([&] {
                        // Set again for every piece, so each starts from the mode named in the
                        // trace, whatever the draw before it left.
                        environment.shadow_mode = shadow;
                        environment.draw_scenery_piece(piece);
                    });
                    ASSERT_FALSE(captured.empty());
                    EXPECT_EQ(first_outside(captured, piece.reach), "");
                }
            }
        }
    }
}

// car1 on both straights and round both curves, at either swerve limit.
struct Car1Place {
    // x and z go to car1's position, theta to theta1 and lane to rad_dist1. In the rows with z
    // between -8 and 8, lane equals the distance of x from 0, as in x = -3.2 with lane 3.2; a row
    // beyond them can differ, as (3, -8.5) does with lane 5.8.
    float x, z, theta, lane;
};
constexpr Car1Place CAR1_PLACES[] = {
    {4.5f, 2, 0, 4.5f}, {-3.2f, -5, 0, 3.2f}, {3, -8.5f, 70, 5.8f},
    {-5, 9, 100, 5.8f}, {-4, -8.2f, 179, 4},  {5.9f, -7.9f, 0, 5.9f},
};

TEST_F(ViewReachGl, BothCarsLieWithinTheirReachOfWhereTheyArePlaced) {
    for (int model : {1, 0}) {
        primary_model_on = model;
        for (int paint : {PAINT_RED, PAINT_BLUE, PAINT_SHADOW}) {
            for (const Car1Place& place : CAR1_PLACES) {
                for (int steer : {STEER_LEFT, STEER_RIGHT}) {
                    SCOPED_TRACE(testing::Message()
                                 << (model ? "single-seater" : "coupe") << ", paint " << paint
                                 << ", car1 at (" << place.x << ", " << place.z << ") theta "
                                 << place.theta << ", steer " << steer);
                    car1.pos_x = place.x;
                    car1.pos_z = place.z;
                    theta1 = place.theta;
                    rad_dist1 = place.lane;
                    rotation = steer;
                    // The swerve angle takes its sign from the steer: 20 for left, -20 for right.
                    car1.turn_angle = steer == STEER_LEFT ? 20.0f : -20.0f;
                    // Both models get the roll, so it applies whichever one is switched on. It
                    // varies with the place: lane 4.5 gives 36, lane 3.2 gives 25.6.
                    primary_model.wheel_spin = alternate_model.wheel_spin = 8 * place.lane;

                    // The placement lands where the settled state says car1 is.
                    CarOrigin origin{};
                    // Only the returned origin is kept; the captured primitives are dropped.
                    capture([&] { origin = place_car1(); });
                    EXPECT_NEAR(origin.x, car1.pos_x, 1e-4);
                    EXPECT_NEAR(origin.y, pos_y, 1e-4);
                    EXPECT_NEAR(origin.z, car1.pos_z, 1e-4);

                    const auto captured = capture([&] { draw_car1(paint); });
                    ASSERT_FALSE(captured.empty());
                    // Built after the draw from car1's current position rather than from the table
                    // row, so the box is centred where the state has car1 by then.
                    const Bounds reach = {
                        {car1.pos_x - CAR_REACH, pos_y - CAR_REACH, car1.pos_z - CAR_REACH},
                        {car1.pos_x + CAR_REACH, pos_y + CAR_REACH, car1.pos_z + CAR_REACH}};
                    EXPECT_EQ(first_outside(captured, reach), "");
                }
            }
            car2.pos_x = -2.5f;
            car2.pos_z = 6;
            // car1's trace ended with its loop, so the turn is added to the failure message
            // itself.
            for (float turn : {0.0f, 37.0f, 135.0f, -100.0f}) {
                car2.turn_angle = turn;
                const auto captured = capture([&] { draw_car2(paint, 0); });
                ASSERT_FALSE(captured.empty());
                // The 6 repeats the pos_z assigned above the loop; the two must be changed
                // together.
                const Bounds reach = {{car2.pos_x - CAR_REACH, pos_y - CAR_REACH, 6 - CAR_REACH},
                                      {car2.pos_x + CAR_REACH, pos_y + CAR_REACH, 6 + CAR_REACH}};
                EXPECT_EQ(first_outside(captured, reach), "") << "car2 turned " << turn;
            }
        }
    }
}

}  // namespace
