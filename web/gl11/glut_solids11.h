#pragma once

// GLUT's solids that dravelle draws, as freeglut 3.4 builds them (the same
// vertices, normals, triangles and order), through GL 1.1 immediate mode so
// they run on the layer as well as on any desktop GL. Like freeglut's vertex
// arrays, they leave the current normal as they found it.
//
// Include after the GL header the code is built on; unless
// DV_GL11_NO_NAME_MACROS is defined the standard names map onto these.

#ifdef __cplusplus
extern "C" {
#endif

void dvglutSolidCube(GLdouble size);
void dvglutSolidSphere(GLdouble radius, GLint slices, GLint stacks);
void dvglutSolidCone(GLdouble base, GLdouble height, GLint slices, GLint stacks);
void dvglutSolidTorus(GLdouble inner_radius, GLdouble outer_radius, GLint sides, GLint rings);

#ifdef __cplusplus
}
#endif

#ifndef DV_GL11_NO_NAME_MACROS
// clang-format off
#define glutSolidCube dvglutSolidCube
#define glutSolidSphere dvglutSolidSphere
#define glutSolidCone dvglutSolidCone
#define glutSolidTorus dvglutSolidTorus
// clang-format on
#endif
