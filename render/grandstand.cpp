#include "render/grandstand.h"

#include "gfx/gl_api.h"
#include "gfx/shape_drawing.h"
#include "render/grandstand_geometry.h"
#include "render/materials.h"

namespace {

// Left behind for whatever is drawn next without a colour of its own.
constexpr GLfloat OPAQUE_BLACK[4] = {0, 0, 0, 1};

}  // namespace

void draw_grandstand(int shadow) {
    set_front_colour(shadow ? SHADOW_MATERIAL : NEAR_WHITE_MATERIAL);

    glPushMatrix();
    glScalef(GRANDSTAND_SCALE.x, GRANDSTAND_SCALE.y, GRANDSTAND_SCALE.z);
    for (const Box& row : GRANDSTAND_ROWS) {
        draw_box(row);
    }
    draw_faces(ROW_STRUT_FACES);
    draw_faces(BEAM_FACES);
    draw_faces(FRONT_POST_FACES);
    draw_faces(BACK_POST_FACES);
    glPopMatrix();

    set_front_colour(OPAQUE_BLACK);
}
