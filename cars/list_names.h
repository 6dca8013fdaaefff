// Display list names in one GL context. The scene compiles its fixed lists
// under the names 1 to FIXED_LIST_NAMES on their first use; every other list
// takes its names from generate_list_names, which claims the fixed names
// first, so no generated block can hand them out before their owner has
// compiled them.
#pragma once

#include <GL/gl.h>

constexpr GLuint FIXED_LIST_NAMES = 2;

// A block of `count` unused list names in the current context.
GLuint generate_list_names(GLsizei count);
