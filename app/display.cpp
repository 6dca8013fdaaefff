/*
 * Draws a frame for whichever window GLUT has made current, and sets the projection when a window
 * changes size. Both windows share the scene and differ in camera and overlay. The camera state is
 * brought up to date first, then turned into a view, and the scene is drawn under it.
 */
#include "app/display.h"

#include "app/cameras.h"
#include "app/glut_seam.h"
#include "app/overlays.h"
#include "app/shell_state.h"
#include "gfx/glut_api.h"
#include "render/scene_passes.h"

namespace {

void look_at(const CameraView& view) {
    gluLookAt(view.eye[0], view.eye[1], view.eye[2], view.center[0], view.center[1], view.center[2],
              view.up[0], view.up[1], view.up[2]);
}

}  // namespace

GLbitfield frame_clear_mask() {
    GLbitfield mask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    if (reflections_on == 1 || shadows_on == 1) {
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    return mask;
}

double perspective_aspect(int width, int height) {
    // The cast keeps the fraction: 600 by 400 gives 1.5, where integer division would give 1.
    return static_cast<double>(width) / (height == 0 ? 1 : height);
}

void display() {
    glClear(frame_clear_mask());
    glLoadIdentity();

    // Camera and overlay of the window being drawn.
    const int window = glutGetWindow();
    if (window == driver_window) {
        aim_driver_view();
        draw_speed_readout();  // while the modelview matrix is still the identity
        look_at(driver_camera());
    } else if (window == main_window) {
        follow_cars();
        look_at(main_camera());
        draw_info_screen();
    }

    draw_scene();

    swap_buffers();
    if (continuous_redraw) {
        post_redisplay();  // draw again as soon as possible
    }
    glFlush();
}

void reshape(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(FIELD_OF_VIEW, perspective_aspect(width, height), NEAR_DISTANCE, FAR_DISTANCE);
    // display() resets whichever matrix is current, so leaving the projection selected would make
    // the next frame wipe the perspective.
    glMatrixMode(GL_MODELVIEW);
    post_redisplay();
}
