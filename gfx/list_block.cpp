#include "gfx/list_block.h"

GLuint generate_list_names(GLsizei count) {
    // A name that is not yet a list is claimed with an empty one; its owner's
    // first compile replaces it.
    for (GLuint name = 1; name <= FIXED_LIST_NAMES; ++name) {
        if (!glIsList(name)) {
            glNewList(name, GL_COMPILE);
            glEndList();
        }
    }
    return glGenLists(count);
}

bool lists_replay_faithfully() {
    GLint render_mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &render_mode);
    return render_mode == GL_RENDER;
}
