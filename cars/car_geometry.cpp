/*
 * Emits the shared wheel torus, or nothing while geometry is being skipped.
 */
#include "cars/car_geometry.h"

#include "gfx/glut_api.h"
#include "gfx/view_culling.h"

void draw_wheel_torus() {
    if (geometry_skipped()) {
        return;
    }
    glutSolidTorus(WHEEL_TUBE_RADIUS, WHEEL_RING_RADIUS, WHEEL_SIDES, WHEEL_RINGS);
}
