#include "render/scene_passes.h"

#include "cars/car_drawing.h"
#include "gfx/gl_api.h"
#include "gfx/view_culling.h"
#include "render/corner_markers.h"
#include "render/environment.h"
#include "render/frame_savings.h"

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

// The view volume of the scene being drawn: the window's projection times its
// camera, read once at the start of the scene (never per piece). Each pass
// multiplies its own mirror or shadow projection onto it.
bool scene_volume_active = false;
double clip_from_world[16];

void multiply(const double a[16], const double b[16], double out[16]) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a[4 * k + r] * b[4 * c + k];
            }
            out[4 * c + r] = sum;
        }
    }
}

void begin_scene_savings() {
    begin_handing_over(1 + (reflections_on ? 1 : 0) + (shadows_on ? 1 : 0));
    scene_volume_active = frame_savings_on != 0;
    if (!scene_volume_active) {
        clear_view_volume();
        return;
    }
    double projection[16], camera[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, camera);
    multiply(projection, camera, clip_from_world);
    set_view_volume(clip_from_world);
}

// The pass draws in a space that `pass` (column-major) maps into the world;
// null for the world itself.
void cull_in_pass_space(const float* pass) {
    if (!scene_volume_active) {
        return;
    }
    if (pass == nullptr) {
        set_view_volume(clip_from_world);
        return;
    }
    double pass_matrix[16], clip[16];
    for (int i = 0; i < 16; ++i) {
        pass_matrix[i] = pass[i];
    }
    multiply(clip_from_world, pass_matrix, clip);
    set_view_volume(clip);
}

void end_scene_savings() {
    scene_volume_active = false;
    clear_view_volume();
    end_handing_over();
}

constexpr float MIRROR_MATRIX[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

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
    hand_over_pass();
    glPushMatrix();
    glScalef(1, -1, 1);
    cull_in_pass_space(MIRROR_MATRIX);
    send_light_position();  // mirrored with the cars, so they are lit from below the floor
    glEnable(GL_NORMALIZE);
    draw_car1(PAINT_BLUE);
    draw_car2(PAINT_RED, 0);
    glDisable(GL_NORMALIZE);
    glPopMatrix();
    cull_in_pass_space(nullptr);
    send_light_position();
    glDisable(GL_STENCIL_TEST);

    // The see-through track over its mirror image.
    draw_translucent_track();
}

void draw_shadows() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    cull_in_pass_space(shadow_matrix);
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
    cull_in_pass_space(nullptr);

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
    begin_scene_savings();

    // Floor
    if (reflections_on) {
        draw_reflection();
    } else {
        draw_translucent_track();
    }
    hand_over_pass();
    if (shadows_on) {
        draw_shadows();
        hand_over_pass();
    }

    // Everything standing on it, then the ground last: the depth test keeps
    // the ground out of every pixel the track or a shadow already covers.
    draw_car1(PAINT_BLUE);
    draw_car2(PAINT_RED, 0);
    hand_over_pass();
    environment.draw_scenery(0);
    environment.draw_ground();
    glDisable(GL_LIGHTING);
    end_scene_savings();

    // car2's corners for the next collision test, and the debug markers.
    update_corners();
}
