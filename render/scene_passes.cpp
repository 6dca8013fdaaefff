#include "render/scene_passes.h"

#include <GL/gl.h>

#include "cars/car_drawing.h"
#include "render/corner_markers.h"

int fog_on = 0;
int reflections_on = 0;
int shadows_on = 0;

const float light_position[4] = {-5, 15, 5, 0};
const float shadow_plane[4] = {0, 0.01f, 0, 0};
float shadow_matrix[16];

void build_shadow_matrix(float matrix[16], const float plane[4], const float light[4]) {
    const float d =
        plane[0] * light[0] + plane[1] * light[1] + plane[2] * light[2] + plane[3] * light[3];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            matrix[4 * c + r] = (r == c ? d : 0.0f) - light[r] * plane[c];
        }
    }
}

void draw_scene() {
    // Only the cars' normal pass so far: drawing car1 is what settles its
    // place on the track, and the corner update runs last because the
    // collision test reads car2's corners.
    draw_car1(PAINT_BLUE);
    draw_car2(PAINT_RED, 0);
    glDisable(GL_LIGHTING);
    update_corners();
}
