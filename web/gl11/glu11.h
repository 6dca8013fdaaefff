#pragma once

// The part of GLU that dravelle calls, drawn through GL 1.1 calls only, so it
// runs on the layer as well as on any desktop GL: the quadrics' cylinder and
// disks in GLU_FILL style with smooth outward normals, and the two viewing
// matrices. Each entry point is the GLU name with the prefix dv; vertices,
// normals and their order are those of Mesa's GLU 9.0, so the pixels match.
//
// Include after the GL header the code is built on (web/gl11/gl11.h or
// <GL/gl.h>), which provides the GL types. Unless DV_GL11_NO_NAME_MACROS is
// defined, the standard names are mapped onto these, as web/gl11/gl11.h does
// for GL's own.

#ifndef GLU_FILL
// clang-format off
#define GLU_POINT       100010
#define GLU_LINE        100011
#define GLU_FILL        100012
#define GLU_SILHOUETTE  100013
// clang-format on
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The quadric's settings; only the draw style is kept, and only GLU_FILL
// draws.
typedef struct DvGluQuadric DvGluQuadric;

DvGluQuadric* dvgluNewQuadric(void);
void dvgluDeleteQuadric(DvGluQuadric* quadric);
void dvgluQuadricDrawStyle(DvGluQuadric* quadric, GLenum draw_style);
void dvgluCylinder(DvGluQuadric* quadric, GLdouble base_radius, GLdouble top_radius,
                   GLdouble height, GLint slices, GLint stacks);
void dvgluDisk(DvGluQuadric* quadric, GLdouble inner_radius, GLdouble outer_radius, GLint slices,
               GLint loops);
void dvgluPartialDisk(DvGluQuadric* quadric, GLdouble inner_radius, GLdouble outer_radius,
                      GLint slices, GLint loops, GLdouble start_angle, GLdouble sweep_angle);

void dvgluLookAt(GLdouble eye_x, GLdouble eye_y, GLdouble eye_z, GLdouble centre_x,
                 GLdouble centre_y, GLdouble centre_z, GLdouble up_x, GLdouble up_y, GLdouble up_z);
void dvgluPerspective(GLdouble fovy, GLdouble aspect, GLdouble z_near, GLdouble z_far);

#ifdef __cplusplus
}
#endif

#ifndef DV_GL11_NO_NAME_MACROS
// clang-format off
#define GLUquadric DvGluQuadric
#define gluNewQuadric dvgluNewQuadric
#define gluDeleteQuadric dvgluDeleteQuadric
#define gluQuadricDrawStyle dvgluQuadricDrawStyle
#define gluCylinder dvgluCylinder
#define gluDisk dvgluDisk
#define gluPartialDisk dvgluPartialDisk
#define gluLookAt dvgluLookAt
#define gluPerspective dvgluPerspective
// clang-format on
#endif
