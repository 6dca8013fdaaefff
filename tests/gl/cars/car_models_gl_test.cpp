// Both car models drawn through the entry points in a real GL context: where
// their pieces land, how their wheels steer and roll, their colours from
// above and in the shadow pass, and the state they leave behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cars/car_drawing.h"
#include "cars/car_models.h"
#include "gfx/gl_api.h"
#include "gfx/list_block.h"
#include "sim/car_state.h"
#include "tests/gl/cars/model_capture.h"
#include "tests/gl/gl_window.h"
#include "tests/support/gl_object_counts.h"
#include "tests/support/race_reset.h"

namespace {

// Goes into pos_y through use_model, and frame_of reads pos_y back, so the drawn coupe and its
// expected frame sit at the same height.
constexpr float COUPE_RIDE_HEIGHT = 0.05f;
constexpr double COUPE_SHIFT = -15;  // the coupe's pieces are listed 15 units aft

// What each model's placement must put where, in model units.
struct ModelCase {
    const char* name;
    // Also the row index into last_material in the state test, so it must be 0 or 1.
    int primary_on;
    float ride_height;
    // In model axes the nose points along -x, y is up and +z is the car's left, so the foremost
    // point has the smallest x.
    Vec3 nose_tip;
    double tail_x;                // the rearmost point
    std::vector<Vec3> rear_wing;  // trailing top corners
    // The order matters: the tests take entries 0 and 1 as the steered front wheels and entry 2 as
    // a rear wheel. wheels_between also uses these points to decide which wheel a moving vertex
    // belongs to.
    std::vector<Vec3> wheels;     // front right, front left, rear right, rear left
};

// Entry 0 must stay the single-seater and entry 1 the coupe, because some tests pick them by
// index. The shift turns listed coupe positions into placed ones: the nose tip is at 0.8 - 15 =
// -14.2, the tail at 30 - 15 = 15 and the front axle at 7.75 - 15 = -7.25.
const std::vector<ModelCase>& model_cases() {
    static const std::vector<ModelCase> cases = {
        {"single-seater",
         1,
         PRIMARY_RIDE_HEIGHT,
         {-15.5, -0.5, 0},
         17,
         {{17, 4.7, 4.5}, {17, 4.7, -4.5}},
         {{-8, 0, -6.5}, {-8, 0, 6.5}, {12.5, 0, -7}, {12.5, 0, 7}}},
        {"coupe",
         0,
         COUPE_RIDE_HEIGHT,
         {0.8 + COUPE_SHIFT, 0.5, 0},
         30 + COUPE_SHIFT,
         {{30 + COUPE_SHIFT, 6.875, 4}, {30 + COUPE_SHIFT, 6.875, -4}},
         {{7.75 + COUPE_SHIFT, 1.25, -6.5},
          {7.75 + COUPE_SHIFT, 1.25, 6.5},
          {23 + COUPE_SHIFT, 1.25, -6.5},
          {23 + COUPE_SHIFT, 1.25, 6.5}}},
    };
    return cases;
}

// Where a car stands on the track and how its front wheels must then point.
struct PlaceCase {
    const char* name;
    int car;                    // 1 or 2
    float pos_x, pos_z, angle;  // theta1 for car1, turn_angle for car2
    float radius;               // car1's lane
    Vec3 origin_xz;             // expected model origin (y is the ride height)
    Vec3 forward;
    // Degrees, positive towards the car's left. Both curves are left turns (the first takes the
    // nose from -z to -x), so the expected angles are zero or positive.
    double steer;
};

// Tests pick rows 0, 1, 4 and 5 by index, so new rows belong at the end. On a curve car1's origin
// comes from the curve's centre and its lane: with pos_z -8, angle 90 and radius 4 it stands at z
// = -8 - 4 = -12 and x = 0, whatever pos_x holds. Car2's position is its origin directly.
const PlaceCase PLACES[] = {
    {"car1 on the start straight", 1, 4, 0, 0, 4, {4, 0, 0}, {0, 0, -1}, 0},
    {"car1 a quarter round the first curve", 1, 4, -8, 90, 4, {0, 0, -12}, {-1, 0, 0}, 15},
    {"car1 on the back straight", 1, -3.4f, 2, 0, 3.4f, {-3.4, 0, 2}, {0, 0, 1}, 0},
    {"car1 a quarter round the second curve", 1, -4, 8, 90, 4, {0, 0, 12}, {1, 0, 0}, 15},
    {"car2 on the start straight", 2, 5, 0, 0, 0, {5, 0, 0}, {0, 0, -1}, 0},
    {"car2 round the first curve", 2, 0, -12.5f, 90, 0, {0, 0, -12.5}, {-1, 0, 0}, 0},
    {"car2 round the second curve", 2, 0, 12.5f, -90, 0, {0, 0, 12.5}, {1, 0, 0}, 0},
};

// Call this before frame_of and before drawing: frame_of takes its height from pos_y, and the
// entry points choose the model by primary_model_on.
void use_model(const ModelCase& m) {
    primary_model_on = m.primary_on;
    pos_y = m.ride_height;
}

// Returns a reference so that a test can set the roll of the same model that use_model selects;
// the two cars share that one value.
float& spin_of(const ModelCase& m) {
    return m.primary_on ? primary_model.wheel_spin : alternate_model.wheel_spin;
}

void place(const PlaceCase& p) {
    if (p.car == 1) {
        car1.pos_x = p.pos_x;
        car1.pos_z = p.pos_z;
        theta1 = p.angle;
        rad_dist1 = p.radius;
    } else {
        car2.pos_x = p.pos_x;
        car2.pos_z = p.pos_z;
        car2.turn_angle = p.angle;
        theta1 = 90;  // car1 mid-curve meanwhile: car2's wheels must not follow it
    }
}

// The shadow flag for car2 is derived from the paint, so the two arguments cannot disagree.
void draw_car(int car, int paint) {
    if (car == 1) {
        draw_car1(paint);
    } else {
        draw_car2(paint, paint == PAINT_SHADOW);
    }
}

// The height comes from pos_y at the moment of the call, not from the table, so a frame taken
// before use_model keeps the earlier height.
CarFrame frame_of(const PlaceCase& p) {
    return {{p.origin_xz[0], pos_y, p.origin_xz[2]}, p.forward};
}

class CarModelsGl : public testing::Test {
protected:
    void SetUp() override {
        reset_sim_state();
        primary_model_on = 1;
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        // capture reads this viewport to turn window coordinates back into world ones, and the
        // camera tests use an aspect of 1, which needs it square.
        glViewport(0, 0, GL_TEST_WINDOW_SIZE, GL_TEST_WINDOW_SIZE);
    }
    void TearDown() override {
        // Tests end with either model selected and with GL switches on; putting them back here
        // keeps one test's choice out of the next.
        primary_model_on = 1;
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
    }
};

TEST_F(CarModelsGl, NoseTailAndRearWingLandWhereThePlacementPutsThem) {
    for (const ModelCase& m : model_cases()) {
        for (const PlaceCase& p : PLACES) {
            SCOPED_TRACE(std::string(m.name) + ", " + p.name);
            use_model(m);
            place(p);
            const auto model =
                in_model_frame(capture([&] { draw_car(p.car, PAINT_BLUE); }), frame_of(p));
            // capture returns no vertices when the feedback buffer overflows. Stopping here
            // reports that plainly, instead of as distances measured from the 1e9 starting values.
            ASSERT_GT(model.size(), 100u);
            double front = 1e9, back = -1e9, nose_gap = 1e9;
            std::vector<double> wing_gap(m.rear_wing.size(), 1e9);
            for (const Vec3& v : model) {
                front = std::fmin(front, v[0]);
                back = std::fmax(back, v[0]);
                nose_gap = std::fmin(nose_gap, distance(v, m.nose_tip));
                for (size_t i = 0; i < m.rear_wing.size(); ++i) {
                    wing_gap[i] = std::fmin(wing_gap[i], distance(v, m.rear_wing[i]));
                }
            }
            // The foremost x alone would accept a nose at the wrong height or side, so the next
            // check also wants a vertex at the tip itself. The tail is checked by x, and the wing
            // corners add the other two axes there.
            EXPECT_NEAR(front, m.nose_tip[0], 0.01);
            EXPECT_LT(nose_gap, 0.01);
            EXPECT_NEAR(back, m.tail_x, 0.01);
            for (double gap : wing_gap) {
                EXPECT_LT(gap, 0.01);
            }
        }
    }
}

// The wheels as two captures at different rolls show them.
std::vector<CapturedWheel> capture_wheels(const ModelCase& m, const PlaceCase& p, float spin_a,
                                          float spin_b) {
    // The selected model and the car's place must be set already. Nothing but the spin changes
    // between the two draws, so vertex k is the same point of the car in both and the ones that
    // moved are the wheels. The spins must not differ by a multiple of 360, or nothing would
    // appear to move. The model keeps spin_b afterwards.
    const CarFrame frame = frame_of(p);
    spin_of(m) = spin_a;
    const auto a = in_model_frame(capture([&] { draw_car(p.car, PAINT_BLUE); }), frame);
    spin_of(m) = spin_b;
    const auto b = in_model_frame(capture([&] { draw_car(p.car, PAINT_BLUE); }), frame);
    return wheels_between(a, b, m.wheels);
}

TEST_F(CarModelsGl, WheelsSitAtTheirCentresAndOnlyCar1SteersOnACurve) {
    for (const ModelCase& m : model_cases()) {
        for (const PlaceCase& p : PLACES) {
            SCOPED_TRACE(std::string(m.name) + ", " + p.name);
            use_model(m);
            place(p);
            const auto wheels = capture_wheels(m, p, 40, 70);
            for (size_t w = 0; w < wheels.size(); ++w) {
                SCOPED_TRACE("wheel " + std::to_string(w));
                // centre() reads the first vertex, so an empty wheel has to stop the test before
                // it. Wheels come back empty when the two captures differ in length or no vertex
                // moved near that centre.
                ASSERT_GT(wheels[w].before.size(), 50u);
                const Vec3 c = wheels[w].centre();
                EXPECT_LT(distance(c, m.wheels[w]), 0.02) << c[0] << ", " << c[1] << ", " << c[2];
                const bool front = w < 2;
                // The angle comes from the axle, which wheels_between's pairs give as the
                // direction no vertex moves along; the amount of roll does not affect it.
                EXPECT_NEAR(wheels[w].steer(), front ? p.steer : 0, 0.05);
            }
        }
    }
}

// Checks the rule at its edges: exactly 0 gives no steering, 45 to 135 with both ends included
// gives 15 degrees, and the other angles tried give 10, among them -5 and 170. The pairs 44.9 and
// 45, 135 and 135.1 pin down which side each limit falls on.
TEST_F(CarModelsGl, FrontWheelsSteerByTheRuleOfTheCurveAngle) {
    struct Case {
        float curve_angle;
        double steer;
    };
    const Case cases[] = {{0, 0},    {44.9f, 10},  {45, 15}, {90, 15},
                          {135, 15}, {135.1f, 10}, {-5, 10}, {170, 10}};
    const PlaceCase& straight = PLACES[0];
    for (const ModelCase& m : model_cases()) {
        use_model(m);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.name) + ", curve angle " + std::to_string(c.curve_angle));
            // The model drawn directly, in car1's frame on the start straight.
            auto draw = [&] {
                glPushMatrix();
                // These two calls must match PLACES[0], whose frame is used to read the vertices
                // back: the origin is at x = 4, and turning -90 about y takes the model's nose
                // from -x to world -z.
                glTranslatef(4, pos_y, 0);
                glRotatef(-90, 0, 1, 0);
                if (m.primary_on) {
                    primary_model.draw(PAINT_BLUE, c.curve_angle);
                } else {
                    alternate_model.draw(PAINT_BLUE, c.curve_angle);
                }
                glPopMatrix();
            };
            const CarFrame frame = frame_of(straight);
            // The lambda reads the spin when it runs, so the same draw gives both captures. A turn
            // of 40 degrees is enough to tell wheel vertices from the still ones.
            spin_of(m) = 10;
            const auto a = in_model_frame(capture(draw), frame);
            spin_of(m) = 50;
            const auto b = in_model_frame(capture(draw), frame);
            const auto wheels = wheels_between(a, b, m.wheels);
            for (size_t w = 0; w < wheels.size(); ++w) {
                ASSERT_GT(wheels[w].before.size(), 50u);
                EXPECT_NEAR(wheels[w].steer(), w < 2 ? c.steer : 0, 0.05) << "wheel " << w;
            }
        }
    }
}

TEST_F(CarModelsGl, EveryWheelRollsByTheSpinTopTowardsTheNose) {
    const PlaceCase& straight = PLACES[0];
    for (const ModelCase& m : model_cases()) {
        SCOPED_TRACE(m.name);
        use_model(m);
        // roll() measures in the x-y plane, which is right only while the axle lies along z, so
        // the car must be on a straight.
        place(straight);
        // The expected 30 is 130 - 100. The difference must stay below 180, because atan2 returns
        // angles between -180 and 180.
        const auto wheels = capture_wheels(m, straight, 100, 130);
        for (const CapturedWheel& w : wheels) {
            ASSERT_FALSE(w.before.empty());
            for (double angle : w.roll()) {
                EXPECT_NEAR(angle, 30, 0.05);
            }
        }
        // Rolled by +30 about +z, the wheel's top goes towards -x, the nose.
        const CapturedWheel& rear = wheels[2];
        // The highest vertex before the roll is followed by its index, as before and after hold
        // the same vertex at the same place. A point 1 unit above the axle moves by sin 30 = 0.5
        // towards the nose.
        size_t top = 0;
        for (size_t k = 0; k < rear.before.size(); ++k) {
            if (rear.before[k][1] > rear.before[top][1]) {
                top = k;
            }
        }
        EXPECT_LT(rear.after[top][0], rear.before[top][0]);
    }
}

TEST_F(CarModelsGl, PrimaryModelMakesOneQuadricOnItsFirstDraw) {
    // Deleted here because the assignment that follows drops the pointer.
    if (primary_model.quadric != nullptr) {
        gluDeleteQuadric(primary_model.quadric);
    }
    primary_model = PrimaryCarModel{};
    // Earlier tests may have made quadrics already, so the count is compared as a difference.
    const int before = quadrics_made;
    const auto frames = capture([] {
        draw_car1(PAINT_BLUE);
        draw_car2(PAINT_RED, 0);
    });
    ASSERT_FALSE(frames.empty());
    // One for two cars, since both draw through the same primary_model.
    EXPECT_EQ(quadrics_made - before, 1);
    GLUquadric* const first = primary_model.quadric;
    ASSERT_NE(first, nullptr);
    for (int frame = 0; frame < 30; ++frame) {
        capture([] {
            draw_car1(PAINT_BLUE);
            draw_car1(PAINT_SHADOW);
            draw_car2(PAINT_RED, 0);
            draw_car2(PAINT_SHADOW, 1);
        });
    }
    EXPECT_EQ(quadrics_made - before, 1);
    // The same pointer as after the first draw shows that the model still holds the quadric it
    // made then.
    EXPECT_EQ(primary_model.quadric, first);
}

TEST_F(CarModelsGl, ShadowPassPaintsEveryPieceShadowBlack) {
    GLfloat light[4] = {-5, 15, 5, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    // With lighting on, the feedback colour is the lit one, and its alpha is the material's
    // diffuse alpha. A piece drawn without the shadow material would therefore show up, either by
    // its colour or by an alpha other than 0.8.
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    for (const ModelCase& m : model_cases()) {
        for (int car : {1, 2}) {
            SCOPED_TRACE(std::string(m.name) + ", car" + std::to_string(car));
            use_model(m);
            const auto captured = capture([&] { draw_car(car, PAINT_SHADOW); });
            ASSERT_GT(captured.size(), 100u);
            // Counting the misses gives one message per car, not one for each of its vertices.
            int off = 0;
            for (const CapturedVertex& v : captured) {
                const bool shadow = v.colour[0] == 0 && v.colour[1] == 0 && v.colour[2] == 0 &&
                                    std::fabs(v.colour[3] - 0.8f) < 1e-3;
                off += shadow ? 0 : 1;
            }
            EXPECT_EQ(off, 0) << "of " << captured.size() << " vertices";
        }
    }
}

// A camera at `eye` looking at `at` with the car's nose towards the top of the
// window, the scene's light, and a cleared white window.
void look_at_car(const CarFrame& f, double fov, const Vec3& eye, const Vec3& at) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fov, 1, 0.5, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The car's forward is the up vector because world up would be parallel to a view straight
    // down, leaving the camera's turn undefined.
    gluLookAt(eye[0], eye[1], eye[2], at[0], at[1], at[2], f.forward[0], 0, f.forward[2]);
    GLfloat light[4] = {-5, 15, 5, 0};
    // GL transforms the position by the modelview current at this call, so it must follow
    // gluLookAt for the light to stay fixed in the world.
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glClearColor(1, 1, 1, 0);
    // Clearing depth as well as colour lets a second pass over the same place be judged by itself;
    // otherwise the first pass's surfaces could hide it.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// A camera 3 units straight above the car's origin, its nose towards the top
// of the window.
void look_down_on(const CarFrame& f) {
    look_at_car(f, 60, {f.origin[0], f.origin[1] + 3, f.origin[2]}, f.origin);
}

std::array<float, 3> seen_at(const CarFrame& f, const Vec3& model_point) {
    // Valid while the camera set by look_at_car still stands, since project is given nothing but
    // the world point. In a perspective view the point's height shifts its pixel, so model_point
    // must lie on the visible surface.
    const Vec3 w = f.world(model_point);
    const auto at = project(w[0], w[1], w[2]);
    return pixel_at(static_cast<int>(at[0]), static_cast<int>(at[1]));
}

enum class Hue { BLUE, RED, GREEN, YELLOW, GREY, BLACK };

::testing::AssertionResult shows(Hue hue, const std::array<float, 3>& c) {
    // The hues allow for shading by comparing channels. Blue at (0.1, 0, 0.5) passes because 0.5 >
    // 3 * 0.1, while (0.2, 0, 0.5) fails against 0.6. BLACK is tight: 0.8 black blended over the
    // white window would leave 0.2 and fail, so these checks need blending off.
    const float r = c[0], g = c[1], b = c[2];
    bool ok = false;
    switch (hue) {
        case Hue::BLUE:
            ok = b > 0.3f && b > 3 * r && g < 0.05f;
            break;
        case Hue::RED:
            ok = r > 0.3f && r > 3 * b && g < 0.05f;
            break;
        case Hue::GREEN:
            ok = g > 0.3f && r < 0.05f && b < 0.05f;
            break;
        case Hue::YELLOW:
            ok = r > 0.3f && g > 0.3f && b < 0.05f;
            break;
        case Hue::GREY:
            ok = r > 0.2f && std::fabs(r - g) < 0.02f && std::fabs(r - b) < 0.02f;
            break;
        case Hue::BLACK:
            ok = r < 0.01f && g < 0.01f && b < 0.01f;
            break;
    }
    if (ok) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "colour " << r << ", " << g << ", " << b;
}

TEST_F(CarModelsGl, SeenFromAboveCar1IsBlueAndCar2RedWithTheirHelmets) {
    struct Probe {
        const char* name;
        int primary_on;
        Vec3 point;  // model units, on a piece seen from above
        // Kept per car because the expected hue does not simply follow the body paint: helmets are
        // green and yellow, and tyres and windows are grey on both cars.
        Hue car1, car2;
    };
    const Probe probes[] = {
        {"engine cover", 1, {6, 3.3, 0}, Hue::BLUE, Hue::RED},
        {"nose", 1, {-9, 2.2, 0}, Hue::BLUE, Hue::RED},
        {"helmet top", 1, {-2.5, 5.5, 0}, Hue::GREEN, Hue::YELLOW},
        {"roof", 0, {17 + COUPE_SHIFT, 7, 0}, Hue::BLUE, Hue::RED},
        {"bonnet", 0, {6 + COUPE_SHIFT, 3.6, 0}, Hue::BLUE, Hue::RED},
        {"rear window", 0, {22.5 + COUPE_SHIFT, 6.4, 0}, Hue::GREY, Hue::GREY},
        // Near-black tyres lit without GL_NORMALIZE: the scaled-up normals
        // light them grey.
        {"single-seater rear tyre", 1, {12.5, 2.5, 7}, Hue::GREY, Hue::GREY},
        {"coupe rear tyre", 0, {23 + COUPE_SHIFT, 3.58, 7.2}, Hue::GREY, Hue::GREY},
    };
    for (const Probe& probe : probes) {
        const ModelCase& m = model_cases()[probe.primary_on ? 0 : 1];
        for (int car : {1, 2}) {
            SCOPED_TRACE(std::string(probe.name) + ", car" + std::to_string(car));
            use_model(m);
            const PlaceCase& p = PLACES[car == 1 ? 0 : 4];
            place(p);
            const CarFrame f = frame_of(p);
            for (int paint : {car == 1 ? PAINT_BLUE : PAINT_RED, PAINT_SHADOW}) {
                // Repeated for each paint, so the shadow pass is seen on a fresh window and not
                // over the body just drawn.
                look_down_on(f);
                draw_car(car, paint);
                EXPECT_TRUE(shows(paint == PAINT_SHADOW ? Hue::BLACK
                                  : car == 1            ? probe.car1
                                                        : probe.car2,
                                  seen_at(f, probe.point)))
                    << (paint == PAINT_SHADOW ? "shadow pass" : "normal pass");
            }
        }
    }
}

// Both models in every paint, as the passes of one frame draw them.
void draw_every_car_and_paint() {
    // Leaves the coupe selected with its ride height, so a caller that goes on to draw or measure
    // must call use_model again.
    for (const ModelCase& m : model_cases()) {
        use_model(m);
        for (int car : {1, 2}) {
            for (int paint : {car == 1 ? PAINT_BLUE : PAINT_RED, PAINT_SHADOW}) {
                draw_car(car, paint);
            }
        }
    }
}

TEST_F(CarModelsGl, AfterTheFirstDrawsFurtherDrawsCompileNoListAndMakeNoQuadric) {
    draw_every_car_and_paint();
    // The counts are read after one full round, which has let both models create whatever they
    // build on first use. The 20 rounds after it make 160 draws, 8 a round.
    const int compiled = lists_compiled;
    const int blocks = list_blocks_made;
    const int quadrics = quadrics_made;
    for (int frame = 0; frame < 20; ++frame) {
        draw_every_car_and_paint();
    }
    EXPECT_EQ(lists_compiled, compiled);
    EXPECT_EQ(list_blocks_made, blocks);
    EXPECT_EQ(quadrics_made, quadrics);
}

// The scene compiles its fixed lists under their own numbers whenever it
// first needs them, maybe after the cars have taken their names: the cars
// must still draw themselves.
TEST_F(CarModelsGl, TheSceneCompilingItsFixedListsLeavesTheCarsWhole) {
    const PlaceCase& p = PLACES[0];
    place(p);
    const CarFrame f = frame_of(p);
    for (const ModelCase& m : model_cases()) {
        SCOPED_TRACE(m.name);
        // Makes the cars take their list names before the fixed ones are compiled, which is the
        // order under test.
        draw_every_car_and_paint();
        for (GLuint name = 1; name <= FIXED_LIST_NAMES; ++name) {
            // Compiling under a name replaces the list already there. An empty one stands in for
            // the scene's, so a car list sharing a fixed name would draw nothing and the probe
            // below would read the white window.
            glNewList(name, GL_COMPILE);
            glEndList();
        }
        use_model(m);
        // The engine cover and the roof, at the same points as the probes for the view from above.
        const Vec3 body_top = m.primary_on ? Vec3{6, 3.3, 0} : Vec3{17 + COUPE_SHIFT, 7, 0};
        look_down_on(f);
        draw_car1(PAINT_BLUE);
        EXPECT_TRUE(shows(Hue::BLUE, seen_at(f, body_top)));
        look_down_on(f);
        draw_car1(PAINT_SHADOW);
        EXPECT_TRUE(shows(Hue::BLACK, seen_at(f, body_top)));
    }
}

// The single-seater's cream deck runs under the body at the height of the
// side skins' outer edges, and beside the engine cover the skins come down
// into its plane (y = 1, between the chine from (-8, 2.5) to (13.8, 3) and
// the line from (-8, 2.5) to (11, 2.25) in plan). The skins are drawn first
// and the deck must not win there: seen from above, no cream streaks run
// along the body behind the cockpit.
TEST_F(CarModelsGl, NoCreamStreaksWhereTheDeckMeetsTheSkins) {
    use_model(model_cases()[0]);
    const Vec3 views[] = {{0, 40, 0}, {2, 40, -12}, {2, 40, 12}, {-10, 38, 0}};  // model units
    for (int car : {1, 2}) {
        const PlaceCase& p = PLACES[car == 1 ? 0 : 4];
        place(p);
        const CarFrame f = frame_of(p);
        for (const Vec3& v : views) {
            SCOPED_TRACE(testing::Message()
                         << "car" << car << ", eye " << v[0] << ", " << v[1] << ", " << v[2]);
            // Both points go through the car's frame, so the four views keep their relation to the
            // body for either car.
            const Vec3 eye = f.world(v), at = f.world({0, 1, 0});
            look_at_car(f, 45, eye, at);
            draw_car(car, car == 1 ? PAINT_BLUE : PAINT_RED);
            int cream = 0, probes = 0;
            for (double side : {1.0, -1.0}) {
                for (double x = 0; x <= 10; x += 0.05) {
                    const double chine = 2.5 + (x + 8) * 0.5 / 21.8;
                    const double inner = 2.5 - (x + 8) * 0.25 / 19;
                    const auto c = seen_at(f, {x, 1, side * (chine + inner) / 2});
                    // Cream is bright in red and green with blue clearly lower: (0.6, 0.55, 0.45)
                    // counts, as 0.45 < 0.51. The white window does not, since its blue equals its
                    // red, and blue or red paint fails on green.
                    cream += c[0] > 0.35f && c[1] > 0.35f && c[2] < 0.85f * c[0] ? 1 : 0;
                    ++probes;
                }
            }
            EXPECT_EQ(cream, 0) << "cream at " << cream << " of " << probes << " points";
        }
    }
}

TEST_F(CarModelsGl, TexturingLeftOnReachesTheSingleSeaterOnlyUpToTheRearWingTopPlate) {
    // A black texture, bound and enabled as a careless caller might leave it:
    // whatever it reaches turns black, whatever it misses keeps its colour.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLubyte black[4] = {0, 0, 0, 255};
    // With a single texel, any texture coordinate samples black, so pieces that set no coordinates
    // are darkened too.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    // The default minifying filter expects mipmaps. With just level 0 loaded the texture would be
    // incomplete and GL would draw as if texturing were off.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Modulating multiplies the lit colour by the texel, so black wins whatever the paint or
    // light.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    use_model(model_cases()[0]);
    const PlaceCase& p = PLACES[0];
    place(p);
    const CarFrame f = frame_of(p);
    look_down_on(f);
    glEnable(GL_TEXTURE_2D);
    draw_car1(PAINT_BLUE);
    EXPECT_TRUE(shows(Hue::BLACK, seen_at(f, {-9, 2.2, 0}))) << "nose, drawn before the plate";
    EXPECT_TRUE(shows(Hue::BLACK, seen_at(f, {15.5, 4.7, 0}))) << "the rear wing top plate";
    EXPECT_TRUE(shows(Hue::GREEN, seen_at(f, {-2.5, 5.5, 0}))) << "helmet, drawn after it";
    // The caller's setting is not restored: the single-seater leaves texturing off even though it
    // was on before the draw.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    // TearDown switches texturing off but does not touch the binding, so it is cleared here.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
}

TEST_F(CarModelsGl, DrawsLeaveTheMatrixStackStateAndNoError) {
    // The material each draw leaves current, by paint: the single-seater's
    // helmet, the coupe's dark parts.
    const GLfloat last_material[2][3][4] = {
        {{0.02f, 0.02f, 0.02f, 0}, {0.02f, 0.02f, 0.02f, 0}, {0, 0, 0, 0.8f}},
        {{0.8f, 0.8f, 0, 0}, {0, 0.8f, 0, 0}, {0, 0, 0, 0.8f}},
    };
    for (const ModelCase& m : model_cases()) {
        for (int car : {1, 2}) {
            for (int paint : {PAINT_RED, PAINT_BLUE, PAINT_SHADOW}) {
                for (bool textured : {false, true}) {
                    SCOPED_TRACE(std::string(m.name) + ", car" + std::to_string(car) + ", paint " +
                                 std::to_string(paint) + (textured ? ", texturing on" : ""));
                    use_model(m);
                    place(PLACES[car == 1 ? 1 : 5]);  // on a curve: car1 steers
                    if (textured) {
                        glEnable(GL_TEXTURE_2D);
                    } else {
                        glDisable(GL_TEXTURE_2D);
                    }
                    // Switched on beforehand so that finding it off afterwards proves the draw did
                    // it.
                    glEnable(GL_NORMALIZE);
                    // Measured outside the push. A draw that left one matrix too many would have
                    // it removed by the pop below, and the depth would then read one higher than
                    // here.
                    const GLint depth = modelview_depth();
                    glPushMatrix();
                    glLoadIdentity();
                    draw_car(car, paint);
                    glPopMatrix();
                    EXPECT_EQ(modelview_depth(), depth);
                    // Also catches a matrix stack underflow, which GL reports as an error while
                    // leaving the stack as it was.
                    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
                    EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
                    GLfloat current[4];
                    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, current);
                    // Indexed by model, then paint, so row 0 is the coupe and the paints must
                    // number red 0, blue 1, shadow 2. The helmet colour follows the paint, not the
                    // car: red paint ends on yellow and blue on green for both cars.
                    const GLfloat* want = last_material[m.primary_on][paint];
                    for (int i = 0; i < 4; ++i) {
                        EXPECT_FLOAT_EQ(current[i], want[i]) << "material component " << i;
                    }
                    // The single-seater switches texturing off; the coupe
                    // leaves it as it was.
                    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D) == GL_TRUE, textured && !m.primary_on);
                }
            }
        }
    }
}

}  // namespace
