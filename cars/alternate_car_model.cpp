// The coupe's draw: its pieces in order, group by group.

#include "cars/alternate_car_tables.h"
#include "cars/car_geometry.h"
#include "cars/car_lists.h"
#include "cars/car_materials.h"
#include "cars/car_models.h"
#include "gfx/glut_api.h"
#include "gfx/view_culling.h"

const std::vector<ShadedVertex>& flank_triangles() {
    static const std::vector<ShadedVertex> triangles = tessellate_outline(FLANK, SIDE_VIEW);
    return triangles;
}

const std::vector<ShadedVertex>& rear_deck_triangles() {
    // The notch at x = 27 makes this outline concave, which GL_POLYGON cannot draw reliably, hence
    // the split into triangles.
    static const std::vector<ShadedVertex> triangles =
        tessellate_outline(REAR_DECK, REAR_DECK_NORMAL, PLAN_VIEW);
    return triangles;
}

const std::vector<ShadedVertex>& bonnet_triangles() {
    static const std::vector<ShadedVertex> triangles =
        tessellate_outline(BONNET, BONNET_NORMAL, PLAN_VIEW);
    return triangles;
}

// The tail corner face runs round a box corner: seen from behind, two pairs of
// its corners fall on one point, so it is split across its own plane.
const std::vector<ShadedVertex>& tail_corner_triangles() {
    static const std::vector<ShadedVertex> triangles =
        tessellate_outline(TAIL_CORNER, TAIL_CORNER_NORMAL, plane_normal(TAIL_CORNER));
    return triangles;
}

namespace {

constexpr Vertex UP = {0, 1, 0};
constexpr Vertex WINDSCREEN_PILLAR_NORMAL = {-1, 1, 1};
constexpr Vertex SIDEWAYS_UP_NORMAL = {0, 1, 1};  // door and rear pillars, side windows
constexpr Vertex REAR_WINDOW_NORMAL = {1, 1, 0};
constexpr Vertex COUPE_WINDSCREEN_NORMAL = {-1, 1, 0};

// The right side's copy of a left side's normal.
constexpr Vertex right(Vertex n) {
    // Negating z matches the mirrored vertices: (-1, 1, 1) becomes (-1, 1, -1).
    return {n.x, n.y, -n.z};
}

void draw_stretched_cube(Vertex centre, Vertex stretch, GLdouble edge) {
    glPushMatrix();
    glTranslatef(centre.x, centre.y, centre.z);
    // Issued after the translation, the stretch acts on the cube about its own centre and leaves
    // the centre where it is. The cube's normals lie along the axes, so uneven scaling changes
    // their length but not their direction.
    glScalef(stretch.x, stretch.y, stretch.z);
    if (!geometry_skipped()) {
        glutSolidCube(edge);
    }
    glPopMatrix();
}

}  // namespace

// Draws the body through its list and the wheels directly, since their steer and spin change
// between calls. The outer push and pop keep the scale and shift from reaching whatever is drawn
// next.
void AlternateCarModel::draw(int paint, float curve_angle) {
    glPushMatrix();
    glScalef(CAR_MODEL_SCALE, CAR_MODEL_SCALE, CAR_MODEL_SCALE);
    // Being inside the scale, the shift counts in model units: the front wheels at x = 7.75 land
    // at -7.25 and the rear ones at 23 land at 8, before scaling.
    glTranslatef(ALTERNATE_FRAME_SHIFT, 0, 0);
    call_car_list(CarPiece::alternate_body, paint);

    const float steer = front_wheel_steer(curve_angle);
    for (const Vertex& centre : ALTERNATE_FRONT_WHEELS) {
        draw_wheel(centre, steer, ALTERNATE_FRONT_TYRE_WIDTH, wheel_spin);
    }
    for (const Vertex& centre : ALTERNATE_REAR_WHEELS) {
        // The rear wheels take a steer of 0, so they spin but do not turn with the curve.
        draw_wheel(centre, 0, ALTERNATE_REAR_TYRE_WIDTH, wheel_spin);
    }

    glPopMatrix();
}

// Issues the pieces in the tables' own frame, leaving scale and shift to the caller. Each material
// stays current until the next set_car_material(), so a piece moved to another group changes its
// look. GL_NORMALIZE is off on return, whatever it was before.
void AlternateCarModel::draw_body(int paint) const {
    // Normals such as (0, 1, 1) are about 1.41 long, and scaling alters lengths too; lighting
    // needs them brought back to 1.
    glEnable(GL_NORMALIZE);

    // Body
    set_car_material(CAR_BODY_MATERIAL, paint);
    draw_triangles(flank_triangles(), LEFT_SIDE);
    draw_triangles(flank_triangles(), RIGHT_SIDE);
    draw_triangles(rear_deck_triangles());
    draw_triangles(tail_corner_triangles(), LEFT_SIDE);
    draw_triangles(tail_corner_triangles(), RIGHT_SIDE);
    draw_polygon(ROOF, UP);
    draw_triangles(bonnet_triangles());
    draw_polygon(WINDSCREEN_PILLAR, WINDSCREEN_PILLAR_NORMAL, LEFT_SIDE);
    draw_polygon(WINDSCREEN_PILLAR, right(WINDSCREEN_PILLAR_NORMAL), RIGHT_SIDE);
    draw_polygon(DOOR_PILLAR, SIDEWAYS_UP_NORMAL, LEFT_SIDE);
    draw_polygon(DOOR_PILLAR, right(SIDEWAYS_UP_NORMAL), RIGHT_SIDE);
    draw_polygon(REAR_PILLAR, SIDEWAYS_UP_NORMAL, LEFT_SIDE);
    draw_polygon(REAR_PILLAR, right(SIDEWAYS_UP_NORMAL), RIGHT_SIDE);
    draw_stretched_cube(TRIM_CENTRE, TRIM_STRETCH, TRIM_CUBE_EDGE);

    // Glass
    set_car_material(ALTERNATE_GLASS_MATERIAL, paint);
    // The rear window and windscreen span both sides of the car, so each is drawn once, with a
    // normal that has no z part.
    draw_polygon(REAR_WINDOW, REAR_WINDOW_NORMAL);
    draw_polygon(COUPE_WINDSCREEN, COUPE_WINDSCREEN_NORMAL);
    draw_polygon(SIDE_WINDOW, SIDEWAYS_UP_NORMAL, LEFT_SIDE);
    draw_polygon(SIDE_WINDOW, right(SIDEWAYS_UP_NORMAL), RIGHT_SIDE);

    // Dark parts
    set_car_material(CAR_DARK_MATERIAL, paint);
    draw_polygon(TAIL_PANEL, TAIL_PARTS_NORMAL);
    // Both supports share one normal, without right(), so the two sides shade alike.
    draw_polygon(SPOILER_SUPPORT, TAIL_PARTS_NORMAL, LEFT_SIDE);
    draw_polygon(SPOILER_SUPPORT, TAIL_PARTS_NORMAL, RIGHT_SIDE);
    draw_stretched_cube(SPOILER_CENTRE, SPOILER_STRETCH, SPOILER_CUBE_EDGE);

    // Wheels, lit brighter than their colour: without GL_NORMALIZE the scale
    // lengthens their normals.
    glDisable(GL_NORMALIZE);
}
