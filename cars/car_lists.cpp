#include "cars/car_lists.h"

#include <GL/glx.h>

#include <vector>

#include "cars/car_geometry.h"
#include "cars/car_models.h"
#include "cars/list_names.h"

namespace {

constexpr int PAINTED_PIECES = 3;  // primary_body, primary_helmet, alternate_body
constexpr GLsizei LIST_COUNT = PAINTED_PIECES * PAINT_COUNT + 1;
constexpr GLuint WHEEL_OFFSET = PAINTED_PIECES * PAINT_COUNT;

// The lists of one context: a block of LIST_COUNT generated names, each list
// compiled on its first call.
struct ContextLists {
    const void* context;
    GLuint first;
    unsigned int compiled;  // bit n: list first + n holds its piece
};

static_assert(LIST_COUNT <= 32, "one bit per list");

GLuint offset_of(CarPiece piece, int paint) {
    if (piece == CarPiece::wheel) {
        return WHEEL_OFFSET;
    }
    return static_cast<GLuint>(static_cast<int>(piece) * PAINT_COUNT + paint);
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

// The current context's lists. Two windows make two contexts: a linear
// search allocates nothing once both are known.
ContextLists& current_lists() {
    static std::vector<ContextLists> contexts;
    const void* context = glXGetCurrentContext();
    for (ContextLists& known : contexts) {
        if (known.context == context) {
            return known;
        }
    }
    contexts.push_back({context, generate_list_names(LIST_COUNT), 0});
    return contexts.back();
}

}  // namespace

void call_car_list(CarPiece piece, int paint) {
    // Mesa's llvmpipe (22.3) replays a list that mixes primitive kinds into
    // feedback or selection incompletely, or crashes; there the piece is sent
    // as it is drawn into the list.
    GLint render_mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &render_mode);
    if (render_mode != GL_RENDER) {
        draw_piece(piece, paint);
        return;
    }
    ContextLists& lists = current_lists();
    const GLuint offset = offset_of(piece, paint);
    const GLuint name = lists.first + offset;
    if ((lists.compiled & (1u << offset)) == 0) {
        glNewList(name, GL_COMPILE);
        draw_piece(piece, paint);
        glEndList();
        lists.compiled |= 1u << offset;
    }
    glCallList(name);
}
