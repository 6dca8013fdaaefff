#include "render/corner_markers.h"

#include "gfx/gl_api.h"
#include "render/environment.h"
#include "sim/car_state.h"
#include "sim/collision.h"
#include "sim/debug_mode.h"

namespace {

constexpr GLdouble MARKER_RADIUS = 0.01;
constexpr GLdouble MARKER_LENGTH = 2;
constexpr GLint MARKER_SUBDIVISIONS = 30;
constexpr GLfloat MARKER_TOP_Y = 1;  // the pole reaches from y = 1 down to y = -1

void draw_markers(const CarState& car) {
    for (int k = 0; k < 4; ++k) {
        draw_corner_marker(car.corner_x[k], car.corner_z[k]);
    }
}

}  // namespace

void update_corners() {
    // car2's footprint feeds the next collision test, so it is kept current
    // whether or not anything is shown.
    compute_car2_corners();
    if (!debug_mode) {
        return;
    }
    if (!crashed) {
        draw_markers(car2);
    }
    compute_car1_corners();
    draw_markers(car1);
    print_corners();
}

// Drawn straight from the scene's quadric: the markers show only in debug
// mode, and a list of their own would only add a name to keep apart from the
// poles' list.
void draw_corner_marker(float x, float z) {
    glPushMatrix();
    glTranslatef(x, MARKER_TOP_Y, z);
    glRotatef(90, 1, 0, 0);  // the cylinder's axis from +z to -y
    gluCylinder(environment.fill_quadric(), MARKER_RADIUS, MARKER_RADIUS, MARKER_LENGTH,
                MARKER_SUBDIVISIONS, MARKER_SUBDIVISIONS);
    glPopMatrix();
}
