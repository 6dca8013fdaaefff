// Display lists kept in one GL context. The scene compiles its fixed lists
// under the names 1 to FIXED_LIST_NAMES on their first use; every other list
// takes its name from a block made by generate_list_names, which claims the
// fixed names first, so no generated block can hand them out before their
// owner has compiled them.
#pragma once

#include "gfx/gl_api.h"
#include "gfx/view_culling.h"

constexpr GLuint FIXED_LIST_NAMES = 2;

// A block of `count` unused list names in the current context.
GLuint generate_list_names(GLsizei count);

// Mesa's llvmpipe (22.3) replays a list that mixes primitive kinds into
// feedback or selection incompletely (a strip after triangles is lost), or
// crashes. Outside GL_RENDER a kept piece is therefore sent as it would be
// drawn into its list.
bool lists_replay_faithfully();

// A block of at most 32 lists of one context, each compiled on its first
// call from the drawing code that would otherwise draw its piece.
class ListBlock {
public:
    explicit ListBlock(GLsizei count) : count_(count) {}

    // Calls list `index` (below the block's count), compiling it from
    // `draw` first if this block has not got it yet; the block's names are
    // generated on its first call. `draw` must not compile a list itself.
    // While geometry is held back the list is still compiled, whole, on
    // first use, but `draw` runs in its place: its helpers then send the
    // state the list would leave behind and no vertex.
    template <typename Draw>
    void call(unsigned int index, Draw draw) {
        if (!lists_replay_faithfully()) {
            draw();
            return;
        }
        if (first_ == 0) {
            first_ = generate_list_names(count_);
        }
        const GLuint name = first_ + index;
        if ((compiled_ & (1u << index)) == 0) {
            const WholeGeometry whole;
            glNewList(name, GL_COMPILE);
            draw();
            glEndList();
            compiled_ |= 1u << index;
        }
        if (geometry_skipped()) {
            draw();
            return;
        }
        glCallList(name);
    }

private:
    GLsizei count_;
    GLuint first_ = 0;
    unsigned int compiled_ = 0;  // bit n: list first_ + n holds its piece
};
