#include "render/display_lists.h"

#include "gfx/gl_api.h"
#include "gfx/view_culling.h"
#include "render/context_resources.h"
#include "render/environment.h"

namespace {

// Half annulus of a track end, in the disk's plane: GLU measures the angles
// clockwise from +y, so -90 and a sweep of 180 keep the half with y >= 0.
constexpr GLdouble TRACK_END_INNER = 3;
constexpr GLdouble TRACK_END_OUTER = 6;
constexpr GLint TRACK_END_SLICES = 50;
constexpr GLint TRACK_END_LOOPS = 50;
constexpr GLdouble TRACK_END_START = -90;
constexpr GLdouble TRACK_END_SWEEP = 180;

// Sign and banner pole: a cylinder along +z from its base.
constexpr GLdouble POLE_RADIUS = 0.05;
constexpr GLdouble POLE_HEIGHT = 3;
constexpr GLint POLE_SUBDIVISIONS = 30;

}  // namespace

void call_track_end_list() {
    ContextResources& resources = current_context_resources();
    if (!resources.track_end_list_compiled) {
        glNewList(TRACK_END_LIST, GL_COMPILE);
        gluPartialDisk(environment.fill_quadric(), TRACK_END_INNER, TRACK_END_OUTER,
                       TRACK_END_SLICES, TRACK_END_LOOPS, TRACK_END_START, TRACK_END_SWEEP);
        glEndList();
        resources.track_end_list_compiled = true;
    }
    if (!geometry_skipped()) {
        glCallList(TRACK_END_LIST);
    }
}

void call_pole_list() {
    ContextResources& resources = current_context_resources();
    if (!resources.pole_list_compiled) {
        glNewList(POLE_LIST, GL_COMPILE);
        gluCylinder(environment.fill_quadric(), POLE_RADIUS, POLE_RADIUS, POLE_HEIGHT,
                    POLE_SUBDIVISIONS, POLE_SUBDIVISIONS);
        glEndList();
        resources.pole_list_compiled = true;
    }
    if (!geometry_skipped()) {
        glCallList(POLE_LIST);
    }
}
