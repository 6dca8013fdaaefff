#include "render/scene_passes.h"

#include <GL/gl.h>

#include "cars/car_drawing.h"
#include "render/corner_markers.h"
#include "render/environment.h"

int fog_on = 0;
int reflections_on = 0;
int shadows_on = 0;

const float light_position[4] = {-5, 15, 5, 0};
const float shadow_plane[4] = {0, 0.01f, 0, 0};
float shadow_matrix[16];

namespace {

constexpr GLfloat FOG_GREY[4] = {0.5f, 0.5f, 0.5f, 1};
constexpr GLfloat FOG_DENSITY = 0.12f;
constexpr GLfloat TRACK_COLOUR[4] = {0.5f, 0.5f, 0.5f, 0.5f};  // half see-through grey

void send_light_position() {
    glLightfv(GL_LIGHT0, GL_POSITION, light_position);
}

// The track as a translucent floor over whatever is already drawn behind it.
void draw_translucent_track() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4fv(TRACK_COLOUR);
    environment.draw_track();
    glDisable(GL_BLEND);
}

}  // namespace

void build_shadow_matrix(float matrix[16], const float plane[4], const float light[4]) {
    const float d =
        plane[0] * light[0] + plane[1] * light[1] + plane[2] * light[2] + plane[3] * light[3];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            matrix[4 * c + r] = (r == c ? d : 0.0f) - light[r] * plane[c];
        }
    }
}

void apply_fog() {
    if (fog_on == 1) {
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, GL_EXP);
        glFogfv(GL_FOG_COLOR, FOG_GREY);
        glFogf(GL_FOG_DENSITY, FOG_DENSITY);
        glHint(GL_FOG_HINT, GL_FASTEST);
        glClearColor(FOG_GREY[0], FOG_GREY[1], FOG_GREY[2], FOG_GREY[3]);
    } else {
        glDisable(GL_FOG);
        glClearColor(0, 0, 0, 0);
    }
}

void draw_reflection() {
    // Mark: the track's pixels get stencil 1, nothing else is written.
    glDisable(GL_DEPTH_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glStencilFunc(GL_ALWAYS, 1, ~0u);
    environment.draw_track();

    // Mirror: the cars upside down under y = 0, only where the track is.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glStencilFunc(GL_EQUAL, 1, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glPushMatrix();
    glScalef(1, -1, 1);
    send_light_position();  // mirrored with the cars, so they are lit from below the floor
    glEnable(GL_NORMALIZE);
    draw_car1(PAINT_BLUE);
    draw_car2(PAINT_RED, 0);
    glDisable(GL_NORMALIZE);
    glPopMatrix();
    send_light_position();
    glDisable(GL_STENCIL_TEST);

    // The see-through track over its mirror image.
    draw_translucent_track();
}

void draw_shadows() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glPushMatrix();
    glMultMatrixf(shadow_matrix);
    environment.draw_scenery(1);
    glPopMatrix();

    glPushMatrix();
    glMultMatrixf(shadow_matrix);
    draw_car1(PAINT_SHADOW);
    glPopMatrix();

    glPushMatrix();
    glMultMatrixf(shadow_matrix);
    draw_car2(PAINT_SHADOW, 1);
    glPopMatrix();

    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

void draw_scene() {
    // The modelview holds the camera, so the light stays put in the world.
    send_light_position();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    apply_fog();

    // Floor
    if (reflections_on) {
        draw_reflection();
    } else {
        draw_translucent_track();
    }
    if (shadows_on) {
        draw_shadows();
    }

    // Everything standing on it, then the ground last: the depth test keeps
    // the ground out of every pixel the track or a shadow already covers.
    draw_car1(PAINT_BLUE);
    draw_car2(PAINT_RED, 0);
    environment.draw_scenery(0);
    environment.draw_ground();
    glDisable(GL_LIGHTING);

    // car2's corners for the next collision test, and the debug markers.
    update_corners();
}
