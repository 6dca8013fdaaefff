/*
 * Each wrapper adds one to its global, then forwards to the real GL function, so failed calls
 * count too and totals only grow.
 */
#include "tests/support/gl_object_counts.h"

#include "gfx/gl_api.h"

int quadrics_made = 0;
int lists_compiled = 0;
int list_blocks_made = 0;

extern "C" GLUquadric* __real_gluNewQuadric();
extern "C" GLUquadric* __wrap_gluNewQuadric() {
    ++quadrics_made;
    return __real_gluNewQuadric();
}

extern "C" void __real_glNewList(GLuint list, GLenum mode);
extern "C" void __wrap_glNewList(GLuint list, GLenum mode) {
    ++lists_compiled;
    __real_glNewList(list, mode);
}

extern "C" GLuint __real_glGenLists(GLsizei range);
extern "C" GLuint __wrap_glGenLists(GLsizei range) {
    // Counts blocks, not lists: glGenLists(5) adds one here, not five.
    ++list_blocks_made;
    return __real_glGenLists(range);
}
