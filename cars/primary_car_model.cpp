// The single-seater's draw: its pieces in order, group by group.

#include "cars/car_geometry.h"
#include "cars/car_lists.h"
#include "cars/car_materials.h"
#include "cars/car_models.h"
#include "cars/primary_car_tables.h"
#include "gfx/glut_api.h"
#include "gfx/view_culling.h"

const std::vector<ShadedVertex>& side_skin_triangles() {
    static const std::vector<ShadedVertex> triangles = tessellate_outline(SIDE_SKIN, PLAN_VIEW);
    return triangles;
}

const std::vector<ShadedVertex>& nose_top_triangles() {
    static const std::vector<ShadedVertex> triangles = tessellate_outline(NOSE_TOP, PLAN_VIEW);
    return triangles;
}

// Split from the side because from above the front corners (3, 1.1, 3.25) and (3, -1, 3.25) would
// fall on one point.
const std::vector<ShadedVertex>& side_pod_face_triangles() {
    static const std::vector<ShadedVertex> triangles = tessellate_outline(SIDE_POD_FACE, SIDE_VIEW);
    return triangles;
}

// Needs the side view too: its top and bottom edges share x and z at points such as x = -8, z =
// 2.5, and would coincide from above.
const std::vector<ShadedVertex>& nose_side_triangles() {
    static const std::vector<ShadedVertex> triangles = tessellate_outline(NOSE_SIDE, SIDE_VIEW);
    return triangles;
}

// DECK lists the nose tip (-15.5, -0.5, 0) both first and last; the split merges the coincident
// pair.
const std::vector<ShadedVertex>& deck_triangles() {
    static const std::vector<ShadedVertex> triangles = tessellate_outline(DECK, PLAN_VIEW);
    return triangles;
}

namespace {

constexpr Vertex UP = {0, 1, 0};
constexpr Vertex LEFT_FACING = {0, 0, 1};
constexpr Vertex RIGHT_FACING = {0, 0, -1};

// gluCylinder builds along +z from the current origin, so a translation is enough to place an
// axle: the front one runs from z = -7 to 7.5.
void draw_axle(GLUquadric* quadric, Vertex start, GLdouble length) {
    glPushMatrix();
    glTranslatef(start.x, start.y, start.z);
    if (!geometry_skipped()) {
        gluCylinder(quadric, AXLE_RADIUS, AXLE_RADIUS, length, AXLE_SLICES, AXLE_STACKS);
    }
    glPopMatrix();
}

}  // namespace

// The quadric must exist before the body list is called, since compiling that list runs draw_body,
// which passes it to the axles. The body also has to come before the wheels: they set no material
// of their own and take the dark one it leaves current.
void PrimaryCarModel::draw(int paint, float curve_angle) {
    if (quadric == nullptr) {
        quadric = gluNewQuadric();
        gluQuadricDrawStyle(quadric, GLU_FILL);
    }

    glPushMatrix();
    // Brings model units to scene units: the nose tip at x = -15.5 lands at -0.775.
    glScalef(CAR_MODEL_SCALE, CAR_MODEL_SCALE, CAR_MODEL_SCALE);
    call_car_list(CarPiece::primary_body, paint);

    const float steer = front_wheel_steer(curve_angle);
    for (const Vertex& centre : PRIMARY_FRONT_WHEELS) {
        draw_wheel(centre, steer, PRIMARY_FRONT_TYRE_WIDTH, wheel_spin);
    }
    for (const Vertex& centre : PRIMARY_REAR_WHEELS) {
        draw_wheel(centre, 0, PRIMARY_REAR_TYRE_WIDTH, wheel_spin);
    }

    // Comes after the wheels because it changes the material; called earlier, it would give the
    // tyres the helmet's colour.
    call_car_list(CarPiece::primary_helmet, paint);
    glPopMatrix();
}

// When this is compiled into a list, its material, enable and matrix calls are recorded with the
// shapes, so each call of the list replays the state changes that the wheels and helmet depend on.
void PrimaryCarModel::draw_body(int paint) const {
    // The table normals are not unit length, (-1, 1, 1) being about 1.73 long, and the model scale
    // changes their length again, so lighting needs them normalised.
    glEnable(GL_NORMALIZE);

    // Body
    set_car_material(CAR_BODY_MATERIAL, paint);
    draw_shaded_polygon(ENGINE_COVER_TOP);
    draw_shaded_polygon(ENGINE_COVER_FLANKS);
    draw_triangles(side_skin_triangles(), LEFT_SIDE);
    draw_triangles(side_skin_triangles(), RIGHT_SIDE);
    draw_triangles(nose_top_triangles());
    draw_triangles(side_pod_face_triangles(), RIGHT_SIDE);
    draw_triangles(side_pod_face_triangles(), LEFT_SIDE);
    draw_triangles(nose_side_triangles(), LEFT_SIDE);
    draw_triangles(nose_side_triangles(), RIGHT_SIDE);
    draw_polygon(FRONT_WING_LOWER, UP, LEFT_SIDE);
    draw_polygon(FRONT_WING_UPPER, UP, LEFT_SIDE);
    draw_polygon(FRONT_WING_LOWER, UP, RIGHT_SIDE);
    draw_polygon(FRONT_WING_UPPER, UP, RIGHT_SIDE);
    draw_textured_polygon(REAR_WING_TOP, REAR_WING_TOP_NORMAL);
    // Nothing after the top plate is textured, whatever the caller left on.
    glDisable(GL_TEXTURE_2D);
    draw_polygon(REAR_WING_LOWER, UP);
    draw_polygon(REAR_WING_END_PLATE, RIGHT_FACING, RIGHT_SIDE);
    draw_polygon(REAR_WING_END_PLATE, LEFT_FACING, LEFT_SIDE);
    draw_polygon(ROLL_HOOP_FIN, RIGHT_FACING, RIGHT_SIDE);
    draw_polygon(ROLL_HOOP_FIN, LEFT_FACING, LEFT_SIDE);
    draw_polygon(WINDSCREEN, WINDSCREEN_NORMAL);

    // Deck
    set_car_material(PRIMARY_DECK_MATERIAL, paint);
    // The push and pop confine the drop to the deck; the dark parts that follow keep their listed
    // heights.
    glPushMatrix();
    glTranslatef(0, -DECK_DROP, 0);
    draw_triangles(deck_triangles());
    glPopMatrix();

    // Dark parts. From here on GL_NORMALIZE is off, so the scale lengthens the
    // normals of the axles, gearbox, wheels and helmet and they light brighter
    // than their colour: the tyres show grey, the helmet saturated.
    set_car_material(CAR_DARK_MATERIAL, paint);
    draw_polygon(REAR_WING_UNDER, UP);
    draw_polygon(COCKPIT_OPENING, UP);
    // Turned off only after the two flat panels, which still light at their true colour. Without
    // it, the 0.05 model scale makes a unit normal 20 long.
    glDisable(GL_NORMALIZE);
    draw_axle(quadric, REAR_AXLE_START, REAR_AXLE_LENGTH);
    draw_axle(quadric, FRONT_AXLE_START, FRONT_AXLE_LENGTH);
    glPushMatrix();
    glTranslatef(GEARBOX_CENTRE.x, GEARBOX_CENTRE.y, GEARBOX_CENTRE.z);
    // Issued after the translation, so the cube stretches about its own centre; the other way
    // round, the centre's x of 14.5 would become 43.5.
    glScalef(GEARBOX_STRETCH.x, GEARBOX_STRETCH.y, GEARBOX_STRETCH.z);
    if (!geometry_skipped()) {
        glutSolidCube(GEARBOX_CUBE_EDGE);
    }
    glPopMatrix();
}

void PrimaryCarModel::draw_helmet(int paint) const {
    set_car_material(PRIMARY_HELMET_MATERIAL, paint);
    glPushMatrix();
    glTranslatef(HELMET_CENTRE.x, HELMET_CENTRE.y, HELMET_CENTRE.z);
    // Narrows the sphere from radius 2 to 1.5 in x and z, and leaves y spanning 1.5 to 5.5.
    glScalef(HELMET_SQUEEZE.x, HELMET_SQUEEZE.y, HELMET_SQUEEZE.z);
    if (!geometry_skipped()) {
        glutSolidSphere(HELMET_RADIUS, HELMET_SLICES, HELMET_STACKS);
    }
    glPopMatrix();
}
