// Counts of the GL objects a test binary makes. A binary linked with
// gl_object_counts.cpp and -Wl,--wrap=gluNewQuadric,--wrap=glNewList,
// --wrap=glGenLists sends every such call through a counting wrapper.
#pragma once

extern int quadrics_made;     // gluNewQuadric calls
extern int lists_compiled;    // glNewList calls
extern int list_blocks_made;  // glGenLists calls
