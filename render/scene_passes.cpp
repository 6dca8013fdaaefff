#include "render/scene_passes.h"

#include "render/corner_markers.h"

int fog_on = 0;
int reflections_on = 0;
int shadows_on = 0;

const float light_position[4] = {-5, 15, 5, 0};
const float shadow_plane[4] = {0, 0.01f, 0, 0};
float shadow_matrix[16];

void build_shadow_matrix(float matrix[16], const float plane[4], const float light[4]) {
    const float d = plane[0] * light[0] + plane[1] * light[1] + plane[2] * light[2] +
                    plane[3] * light[3];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            matrix[4 * c + r] = (r == c ? d : 0.0f) - light[r] * plane[c];
        }
    }
}

void draw_scene() {
    // The scene's passes come with the renderer; the corner update already
    // runs here, last, because the collision test reads car2's corners.
    update_corners();
}
