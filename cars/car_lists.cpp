/*
 * Maps each pairing of car piece and paint to a slot in a per-context block of display lists, and
 * supplies the drawing code that slot is compiled from. Wheels set up their matrices first, then
 * call the shared torus list.
 */
#include "cars/car_lists.h"

#include <vector>

#include "cars/car_geometry.h"
#include "cars/car_models.h"
#include "gfx/context_registry.h"
#include "gfx/list_block.h"

namespace {

constexpr int PAINTED_PIECES = 3;  // primary_body, primary_helmet, alternate_body
constexpr GLsizei LIST_COUNT = PAINTED_PIECES * PAINT_COUNT + 1;
constexpr unsigned int WHEEL_INDEX = PAINTED_PIECES * PAINT_COUNT;
static_assert(LIST_COUNT <= 32, "one block");

// The lists of one context.
struct CarLists {
    ListBlock lists{LIST_COUNT};
};

unsigned int index_of(CarPiece piece, int paint) {
    if (piece == CarPiece::wheel) {
        return WHEEL_INDEX;
    }
    // Relies on the painted pieces being enumerators 0 to 2: the helmet (1) in blue (1) gets slot
    // 1 * 3 + 1 = 4, and slot 9 is left to the wheel.
    return static_cast<unsigned int>(static_cast<int>(piece) * PAINT_COUNT + paint);
}

void draw_piece(CarPiece piece, int paint) {
    switch (piece) {
        case CarPiece::primary_body:
            primary_model.draw_body(paint);
            break;
        case CarPiece::primary_helmet:
            primary_model.draw_helmet(paint);
            break;
        case CarPiece::alternate_body:
            alternate_model.draw_body(paint);
            break;
        case CarPiece::wheel:
            draw_wheel_torus();
            break;
    }
}

}  // namespace

void call_car_list(CarPiece piece, int paint) {
    per_context<CarLists>().lists.call(index_of(piece, paint), [=] { draw_piece(piece, paint); });
}

void draw_wheel(Vertex centre, float steer, float width, float spin) {
    glPushMatrix();
    glTranslatef(centre.x, centre.y, centre.z);
    if (steer != 0) {
        glRotatef(steer, 0, 1, 0);
    }
    glScalef(1, 1, width);
    // Issued after the steer, so the roll turns the torus about its own, already steered axle.
    glRotatef(spin, 0, 0, 1);
    call_car_list(CarPiece::wheel, 0);
    glPopMatrix();
}
