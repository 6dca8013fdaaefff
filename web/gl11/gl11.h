/*
 * Declares a C interface to a state machine: calls act on the context current on the calling
 * thread, so nothing here takes a context argument. Vertices given between dvglBegin and dvglEnd
 * pick up the current normal, colour and texture coordinate, and the finished draw joins a batch
 * that goes out when a later call changes how drawing looks or reads the frame. The matrix,
 * attribute and list calls share that context, so their order matters. Failures return nothing;
 * they leave a code for dvglGetError. A new GL entry point needs both a prototype and a line in
 * the macro table at the end.
 */
#pragma once

// The OpenGL 1.1 that dravelle draws with, implemented on OpenGL ES 3.0 /
// WebGL 2 shaders and vertex buffers. Every entry point is the GL name with
// the prefix dv (dvglBegin); the macros below map the standard names onto
// them, so drawing code written for GL 1.1 builds unchanged on the layer,
// while the layer's own sources (which define DV_GL11_NO_NAME_MACROS) call
// the real ES 3 functions, and a native test can call Mesa's GL and the layer
// side by side in one process.
//
// The constants are spelled exactly as Khronos's headers spell them, so this
// header may follow <GLES3/gl3.h> in one translation unit.

#include <stddef.h>

// Repeating a typedef is legal only while both name the same type, so these must stay identical to
// what the ES headers give for the names they share.
typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef void GLvoid;
typedef signed char GLbyte;
typedef short GLshort;
typedef int GLint;
typedef unsigned char GLubyte;
typedef unsigned short GLushort;
typedef unsigned int GLuint;
typedef int GLsizei;
typedef float GLfloat;
typedef float GLclampf;
// The ES 3 headers have no double types. Vertices and matrices are stored as float, so the double
// entry points accept more precision than the layer keeps.
typedef double GLdouble;
typedef double GLclampd;

// clang-format off
#define GL_FALSE				0
// The preprocessor accepts a second definition only if its tokens match the first. Writing 0x500
// for 0x0500, or changing the case of a hex digit, would clash with the ES header even though the
// value is equal.
#define GL_TRUE					1
#define GL_NO_ERROR 				0
#define GL_INVALID_ENUM				0x0500
#define GL_INVALID_VALUE			0x0501
#define GL_INVALID_OPERATION			0x0502
#define GL_STACK_OVERFLOW			0x0503
#define GL_STACK_UNDERFLOW			0x0504
#define GL_OUT_OF_MEMORY			0x0505
#define GL_BYTE					0x1400
#define GL_UNSIGNED_BYTE			0x1401
#define GL_SHORT				0x1402
#define GL_UNSIGNED_SHORT			0x1403
#define GL_INT					0x1404
#define GL_UNSIGNED_INT				0x1405
#define GL_FLOAT				0x1406
#define GL_DOUBLE				0x140A
#define GL_POINTS				0x0000
#define GL_LINES				0x0001
#define GL_LINE_LOOP				0x0002
#define GL_LINE_STRIP				0x0003
#define GL_TRIANGLES				0x0004
#define GL_TRIANGLE_STRIP			0x0005
#define GL_TRIANGLE_FAN				0x0006
// ES has no primitive for this value or the two after it, so such shapes must be cut into
// triangles before they are drawn. One quad of four corners becomes two triangles.
#define GL_QUADS				0x0007
#define GL_QUAD_STRIP				0x0008
#define GL_POLYGON				0x0009
#define GL_MATRIX_MODE				0x0BA0
// Context::top() and stack() test for GL_PROJECTION and GL_TEXTURE and treat anything else as the
// modelview stack, so a bad mode must be refused before it is stored.
#define GL_MODELVIEW				0x1700
#define GL_PROJECTION				0x1701
#define GL_TEXTURE				0x1702
#define GL_MODELVIEW_MATRIX			0x0BA6
#define GL_PROJECTION_MATRIX			0x0BA7
#define GL_TEXTURE_MATRIX			0x0BA8
#define GL_MODELVIEW_STACK_DEPTH		0x0BA3
#define GL_PROJECTION_STACK_DEPTH		0x0BA4
#define GL_TEXTURE_STACK_DEPTH			0x0BA5
#define GL_VIEWPORT				0x0BA2
#define GL_DEPTH_RANGE				0x0B70
#define GL_CURRENT_COLOR			0x0B00
#define GL_CURRENT_NORMAL			0x0B02
#define GL_CURRENT_TEXTURE_COORDS		0x0B03
#define GL_CURRENT_RASTER_POSITION		0x0B07
#define GL_CURRENT_RASTER_POSITION_VALID	0x0B08
#define GL_CURRENT_RASTER_COLOR			0x0B04
#define GL_CURRENT_RASTER_DISTANCE		0x0B09
#define GL_RENDER_MODE				0x0C40
#define GL_RENDER				0x1C00
#define GL_FEEDBACK				0x1C01
#define GL_SELECT				0x1C02
#define GL_READ_BUFFER				0x0C02
#define GL_DRAW_BUFFER				0x0C01
#define GL_PACK_ALIGNMENT			0x0D05
#define GL_UNPACK_ALIGNMENT			0x0CF5
#define GL_PACK_ROW_LENGTH			0x0D02
#define GL_UNPACK_ROW_LENGTH			0x0CF2
#define GL_PACK_SKIP_ROWS			0x0D03
#define GL_PACK_SKIP_PIXELS			0x0D04
#define GL_UNPACK_SKIP_ROWS			0x0CF3
#define GL_UNPACK_SKIP_PIXELS			0x0CF4
#define GL_TEXTURE_BINDING_2D			0x8069
#define GL_LIST_INDEX				0x0B33
#define GL_LIST_MODE				0x0B30
#define GL_COLOR_WRITEMASK			0x0C23
#define GL_DEPTH_WRITEMASK			0x0B72
#define GL_COLOR_CLEAR_VALUE			0x0C22
#define GL_DEPTH_FUNC				0x0B74
#define GL_BLEND_SRC				0x0BE1
#define GL_BLEND_DST				0x0BE0
#define GL_SHADE_MODEL				0x0B54
#define GL_FRONT_FACE				0x0B46
#define GL_CULL_FACE_MODE			0x0B45
#define GL_STENCIL_FUNC				0x0B92
#define GL_STENCIL_REF				0x0B97
#define GL_STENCIL_VALUE_MASK			0x0B93
#define GL_STENCIL_WRITEMASK			0x0B98
#define GL_STENCIL_FAIL				0x0B94
#define GL_STENCIL_PASS_DEPTH_FAIL		0x0B95
#define GL_STENCIL_PASS_DEPTH_PASS		0x0B96
#define GL_MAX_LIGHTS				0x0D31
#define GL_MAX_TEXTURE_SIZE			0x0D33
#define GL_MAX_VIEWPORT_DIMS			0x0D3A
#define GL_MAX_MODELVIEW_STACK_DEPTH		0x0D36
#define GL_MAX_PROJECTION_STACK_DEPTH		0x0D38
#define GL_MAX_ATTRIB_STACK_DEPTH		0x0D35
#define GL_MAX_LIST_NESTING			0x0B31
#define GL_ATTRIB_STACK_DEPTH			0x0BB0
#define GL_FOG					0x0B60
#define GL_LIGHTING				0x0B50
// The light names are consecutive, so a light's index is its name minus GL_LIGHT0: GL_LIGHT5 gives
// 5. The eight names match MAX_LIGHTS, the size of the light arrays in the context.
#define GL_LIGHT0				0x4000
#define GL_LIGHT1				0x4001
#define GL_LIGHT2				0x4002
#define GL_LIGHT3				0x4003
#define GL_LIGHT4				0x4004
#define GL_LIGHT5				0x4005
#define GL_LIGHT6				0x4006
#define GL_LIGHT7				0x4007
#define GL_NORMALIZE				0x0BA1
#define GL_TEXTURE_2D				0x0DE1
#define GL_TEXTURE_GEN_S			0x0C60
#define GL_TEXTURE_GEN_T			0x0C61
#define GL_TEXTURE_GEN_R			0x0C62
#define GL_TEXTURE_GEN_Q			0x0C63
#define GL_DEPTH_TEST				0x0B71
#define GL_STENCIL_TEST				0x0B90
#define GL_BLEND				0x0BE2
#define GL_CULL_FACE				0x0B44
#define GL_ALPHA_TEST				0x0BC0
#define GL_DITHER				0x0BD0
#define GL_SCISSOR_TEST				0x0C11
#define GL_MULTISAMPLE				0x809D
#define GL_COLOR_MATERIAL			0x0B57
#define GL_POLYGON_OFFSET_FILL			0x8037
#define GL_LINE_SMOOTH				0x0B20
#define GL_POINT_SMOOTH				0x0B10
#define GL_AMBIENT				0x1200
#define GL_DIFFUSE				0x1201
#define GL_SPECULAR				0x1202
#define GL_POSITION				0x1203
#define GL_SPOT_DIRECTION			0x1204
#define GL_SPOT_EXPONENT			0x1205
#define GL_SPOT_CUTOFF				0x1206
#define GL_CONSTANT_ATTENUATION			0x1207
#define GL_LINEAR_ATTENUATION			0x1208
#define GL_QUADRATIC_ATTENUATION		0x1209
#define GL_EMISSION				0x1600
#define GL_SHININESS				0x1601
#define GL_AMBIENT_AND_DIFFUSE			0x1602
#define GL_LIGHT_MODEL_AMBIENT			0x0B53
#define GL_LIGHT_MODEL_TWO_SIDE			0x0B52
#define GL_LIGHT_MODEL_LOCAL_VIEWER		0x0B51
#define GL_FRONT				0x0404
#define GL_BACK					0x0405
#define GL_FRONT_AND_BACK			0x0408
#define GL_CW					0x0900
#define GL_CCW					0x0901
#define GL_FLAT					0x1D00
#define GL_SMOOTH				0x1D01
#define GL_FOG_MODE				0x0B65
#define GL_FOG_DENSITY				0x0B62
#define GL_FOG_START				0x0B63
#define GL_FOG_END				0x0B64
#define GL_FOG_COLOR				0x0B66
#define GL_FOG_HINT				0x0C54
#define GL_EXP					0x0800
#define GL_EXP2					0x0801
#define GL_LINEAR				0x2601
#define GL_FASTEST				0x1101
#define GL_NICEST				0x1102
#define GL_DONT_CARE				0x1100
#define GL_PERSPECTIVE_CORRECTION_HINT		0x0C50
#define GL_TEXTURE_ENV				0x2300
#define GL_TEXTURE_ENV_MODE			0x2200
#define GL_TEXTURE_ENV_COLOR			0x2201
#define GL_MODULATE				0x2100
#define GL_DECAL				0x2101
#define GL_REPLACE				0x1E01
#define GL_BLEND_COLOR				0x8005
#define GL_S					0x2000
#define GL_T					0x2001
#define GL_R					0x2002
#define GL_Q					0x2003
#define GL_TEXTURE_GEN_MODE			0x2500
#define GL_OBJECT_PLANE				0x2501
#define GL_EYE_PLANE				0x2502
#define GL_OBJECT_LINEAR			0x2401
#define GL_EYE_LINEAR				0x2400
#define GL_SPHERE_MAP				0x2402
#define GL_TEXTURE_WRAP_S			0x2802
#define GL_TEXTURE_WRAP_T			0x2803
#define GL_TEXTURE_MAG_FILTER			0x2800
#define GL_TEXTURE_MIN_FILTER			0x2801
#define GL_REPEAT				0x2901
// ES 3 has no such wrap mode, so this value cannot be handed to the ES driver as it stands.
#define GL_CLAMP				0x2900
#define GL_CLAMP_TO_EDGE			0x812F
#define GL_NEAREST				0x2600
#define GL_NEAREST_MIPMAP_NEAREST		0x2700
#define GL_LINEAR_MIPMAP_NEAREST		0x2701
#define GL_NEAREST_MIPMAP_LINEAR		0x2702
#define GL_LINEAR_MIPMAP_LINEAR			0x2703
#define GL_RGB					0x1907
#define GL_RGBA					0x1908
#define GL_ALPHA				0x1906
#define GL_LUMINANCE				0x1909
#define GL_LUMINANCE_ALPHA			0x190A
#define GL_DEPTH_COMPONENT			0x1902
#define GL_STENCIL_INDEX			0x1901
#define GL_COLOR_INDEX				0x1900
#define GL_NEVER				0x0200
#define GL_LESS					0x0201
#define GL_EQUAL				0x0202
#define GL_LEQUAL				0x0203
#define GL_GREATER				0x0204
#define GL_NOTEQUAL				0x0205
#define GL_GEQUAL				0x0206
#define GL_ALWAYS				0x0207
#define GL_KEEP					0x1E00
// Zero also stands for GL_FALSE, GL_NO_ERROR, GL_POINTS and GL_NONE, so a bare 0 can be read only
// from the parameter it was passed for.
#define GL_ZERO					0
#define GL_INCR					0x1E02
#define GL_DECR					0x1E03
#define GL_INVERT				0x150A
#define GL_ONE					1
#define GL_SRC_COLOR				0x0300
#define GL_ONE_MINUS_SRC_COLOR			0x0301
#define GL_SRC_ALPHA				0x0302
#define GL_ONE_MINUS_SRC_ALPHA			0x0303
#define GL_DST_ALPHA				0x0304
#define GL_ONE_MINUS_DST_ALPHA			0x0305
#define GL_DST_COLOR				0x0306
#define GL_ONE_MINUS_DST_COLOR			0x0307
#define GL_SRC_ALPHA_SATURATE			0x0308
#define GL_COMPILE				0x1300
#define GL_COMPILE_AND_EXECUTE			0x1301
// Clear masks and attribute masks share one set of bits. Colour and depth together make 0x4100,
// which clears two buffers in dvglClear but saves two groups of state in dvglPushAttrib.
#define GL_COLOR_BUFFER_BIT			0x00004000
#define GL_DEPTH_BUFFER_BIT			0x00000100
#define GL_STENCIL_BUFFER_BIT			0x00000400
#define GL_CURRENT_BIT				0x00000001
#define GL_ENABLE_BIT				0x00002000
#define GL_VIEWPORT_BIT				0x00000800
#define GL_LIGHTING_BIT				0x00000040
#define GL_FOG_BIT				0x00000080
#define GL_TRANSFORM_BIT			0x00001000
#define GL_TEXTURE_BIT				0x00040000
#define GL_POLYGON_BIT				0x00000008
#define GL_ALL_ATTRIB_BITS			0xFFFFFFFF
#define GL_FRONT_LEFT				0x0400
#define GL_BACK_LEFT				0x0402
#define GL_NONE					0
#define GL_VENDOR				0x1F00
#define GL_RENDERER				0x1F01
#define GL_VERSION				0x1F02
#define GL_EXTENSIONS				0x1F03
// clang-format on

#ifdef __cplusplus
extern "C" {
#endif

void dvglBegin(GLenum mode);
// Nothing need reach the driver here: the draw is held in the batch as triangles, lines or points.
// Code that makes ES calls of its own must draw the batch first, or its work would land ahead of
// geometry issued earlier.
void dvglEnd(void);
// A vertex call completes a vertex with the attributes current at that moment, so colour, normal
// and texture coordinate must be set before it. Missing coordinates become z = 0 and w = 1.
void dvglVertex2i(GLint x, GLint y);
void dvglVertex2f(GLfloat x, GLfloat y);
void dvglVertex3i(GLint x, GLint y, GLint z);
void dvglVertex3f(GLfloat x, GLfloat y, GLfloat z);
void dvglVertex3d(GLdouble x, GLdouble y, GLdouble z);
void dvglVertex3fv(const GLfloat* v);
// A w other than 1 keeps a display list piece from being boxed, so its positions cannot be settled
// by the quick box test against the clip volume.
void dvglVertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w);
// The normal is used at the length given unless GL_NORMALIZE is on, so a scaled modelview matrix
// changes the lighting without it.
void dvglNormal3f(GLfloat x, GLfloat y, GLfloat z);
void dvglNormal3d(GLdouble x, GLdouble y, GLdouble z);
void dvglNormal3fv(const GLfloat* v);
void dvglColor3f(GLfloat r, GLfloat g, GLfloat b);
void dvglColor3fv(const GLfloat* v);
// Bytes map 0 to 255 onto 0 to 1, so 51 gives 0.2. The three-component colour calls set alpha to 1
// rather than keeping the earlier alpha.
void dvglColor3ub(GLubyte r, GLubyte g, GLubyte b);
void dvglColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void dvglColor4fv(const GLfloat* v);
void dvglTexCoord2f(GLfloat s, GLfloat t);
void dvglTexCoord2d(GLdouble s, GLdouble t);
void dvglTexCoord2fv(const GLfloat* v);
// Takes two opposite corners in the plane z = 0. With x1 < x2 and y1 < y2 the corners run
// counterclockwise; swapping one pair reverses the winding and with it which side is culled.
void dvglRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2);
// The choice stays in force for all later matrix calls, so a helper that switches the mode has to
// put it back or its caller will alter the wrong stack.
void dvglMatrixMode(GLenum mode);
void dvglLoadIdentity(void);
// Columns come first in memory, so a translation sits in m[12], m[13] and m[14].
void dvglLoadMatrixf(const GLfloat* m);
void dvglLoadMatrixd(const GLdouble* m);
// The new matrix goes on the right of the current one, so the last one given acts on a vertex
// first. After translating by 5 and then scaling by 2, x = 1 becomes 2 and then 7.
void dvglMultMatrixf(const GLfloat* m);
void dvglMultMatrixd(const GLdouble* m);
void dvglPushMatrix(void);
// The bottom matrix must stay: top() reads back() of the stack, which is undefined on an empty
// vector. GL reports GL_STACK_UNDERFLOW for a pop too many.
void dvglPopMatrix(void);
void dvglRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void dvglRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z);
void dvglTranslatef(GLfloat x, GLfloat y, GLfloat z);
void dvglTranslated(GLdouble x, GLdouble y, GLdouble z);
void dvglScalef(GLfloat x, GLfloat y, GLfloat z);
void dvglScaled(GLdouble x, GLdouble y, GLdouble z);
// Multiplies the top matrix rather than replacing it, so load the identity first when setting up a
// projection. With left 0 and right 640, x = 320 lands at 0 in clip space. Equal bounds on an axis
// would divide by zero.
void dvglOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near_val,
               GLdouble far_val);
// Near and far are distances in front of the eye and must both be positive, unlike those of
// dvglOrtho, which may be negative.
void dvglFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near_val,
                 GLdouble far_val);
void dvglViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void dvglDepthRange(GLdouble near_val, GLdouble far_val);
// Capabilities start off except GL_DITHER and GL_MULTISAMPLE, which start on.
void dvglEnable(GLenum cap);
void dvglDisable(GLenum cap);
GLboolean dvglIsEnabled(GLenum cap);
// The matrix stacks lie outside the saved ServerState, which holds only the matrix mode; code that
// changes a matrix needs dvglPushMatrix as well.
void dvglPushAttrib(GLbitfield mask);
void dvglPopAttrib(void);
void dvglGetBooleanv(GLenum pname, GLboolean* params);
// The caller must provide room for the whole answer: 4 values for GL_VIEWPORT, 16 for a matrix. No
// size is passed, so nothing can check it.
void dvglGetIntegerv(GLenum pname, GLint* params);
void dvglGetFloatv(GLenum pname, GLfloat* params);
void dvglGetDoublev(GLenum pname, GLdouble* params);
// The first error is kept until it is read and later ones are dropped, so the code may come from a
// call well before the latest one. Reading it resets the state to GL_NO_ERROR.
GLenum dvglGetError(void);
const GLubyte* dvglGetString(GLenum name);
void dvglGetMaterialfv(GLenum face, GLenum pname, GLfloat* params);
void dvglGetLightfv(GLenum light, GLenum pname, GLfloat* params);
void dvglShadeModel(GLenum mode);
void dvglLightf(GLenum light, GLenum pname, GLfloat param);
// A position is carried into eye space by the modelview matrix current at this call, so set it
// after the camera transform and again whenever the camera moves. A w of 0 makes the light
// directional.
void dvglLightfv(GLenum light, GLenum pname, const GLfloat* params);
void dvglLightModelfv(GLenum pname, const GLfloat* params);
void dvglLightModeli(GLenum pname, GLint param);
void dvglMaterialf(GLenum face, GLenum pname, GLfloat param);
void dvglMaterialfv(GLenum face, GLenum pname, const GLfloat* params);
// In linear mode the share of a fragment's own colour is (end - distance) / (end - start): from 10
// to 30, a distance of 15 keeps 0.75. Equal start and end leave it undefined.
void dvglFogf(GLenum pname, GLfloat param);
void dvglFogi(GLenum pname, GLint param);
void dvglFogfv(GLenum pname, const GLfloat* params);
void dvglHint(GLenum target, GLenum mode);
void dvglTexEnvi(GLenum target, GLenum pname, GLint param);
void dvglTexEnvf(GLenum target, GLenum pname, GLfloat param);
void dvglTexEnvfv(GLenum target, GLenum pname, const GLfloat* params);
void dvglTexGeni(GLenum coord, GLenum pname, GLint param);
// An eye plane is transformed by the inverse of the modelview matrix current at this call, while
// an object plane is stored as given, so only the first depends on when it is set.
void dvglTexGenfv(GLenum coord, GLenum pname, const GLfloat* params);
void dvglGenTextures(GLsizei n, GLuint* textures);
void dvglDeleteTextures(GLsizei n, const GLuint* textures);
GLboolean dvglIsTexture(GLuint texture);
void dvglBindTexture(GLenum target, GLuint texture);
// A new texture's minifying filter expects mipmaps. One given only level 0 is incomplete and draws
// as if untextured until a filter without mipmaps is set.
void dvglTexParameteri(GLenum target, GLenum pname, GLint param);
// Rows are read bottom first, under the unpack settings in force at the call. A null pointer sets
// the size and format and leaves the contents undefined.
void dvglTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width,
                    GLsizei height, GLint border, GLenum format, GLenum type, const GLvoid* pixels);
void dvglTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                       GLenum format, GLenum type, const GLvoid* pixels);
void dvglBlendFunc(GLenum sfactor, GLenum dfactor);
// ES 3 has no fixed alpha test, so the comparison falls to the fragment shader, with the reference
// value passed as a uniform.
void dvglAlphaFunc(GLenum func, GLclampf ref);
void dvglDepthFunc(GLenum func);
// The mask governs clearing too: with depth writes off, dvglClear leaves the depth buffer as it
// was.
void dvglDepthMask(GLboolean flag);
void dvglColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
void dvglStencilFunc(GLenum func, GLint ref, GLuint mask);
void dvglStencilOp(GLenum fail, GLenum zfail, GLenum zpass);
void dvglStencilMask(GLuint mask);
void dvglCullFace(GLenum mode);
void dvglFrontFace(GLenum mode);
void dvglClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void dvglClearDepth(GLclampd depth);
void dvglClearStencil(GLint s);
void dvglClear(GLbitfield mask);
void dvglFlush(void);
void dvglFinish(void);
// Returns the first of `range` consecutive names, or 0 on failure, which is why list names start
// at 1.
GLuint dvglGenLists(GLsizei range);
// A list being compiled is held apart in the Recording, so an earlier list of the same name stays
// in place until dvglEndList. With GL_COMPILE the recorded calls do not also run now.
void dvglNewList(GLuint list, GLenum mode);
void dvglEndList(void);
// State the list sets stays set afterwards, including the last normal, colour and texture
// coordinate of its draws. A name with no list is ignored.
void dvglCallList(GLuint list);
void dvglDeleteLists(GLuint list, GLsizei range);
GLboolean dvglIsList(GLuint list);
// The point goes through the matrices like a vertex and captures the current colour, so a colour
// set afterwards does not affect the next bitmap. If the point is clipped, the position turns
// invalid and bitmaps are dropped until a valid one is set.
void dvglRasterPos2i(GLint x, GLint y);
void dvglRasterPos2f(GLfloat x, GLfloat y);
void dvglRasterPos3i(GLint x, GLint y, GLint z);
void dvglRasterPos3f(GLfloat x, GLfloat y, GLfloat z);
void dvglRasterPos4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w);
// The raster position moves by xmove and ymove even when the size is zero, so an empty bitmap can
// serve to shift it. Rows hold one bit per pixel, padded to the unpack alignment: 10 pixels take 2
// bytes, or 4 at the default alignment.
void dvglBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove,
                GLfloat ymove, const GLubyte* bitmap);
void dvglDrawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type,
                    const GLvoid* pixels);
// The buffer must allow for row padding: at the default pack alignment of 4, five RGB pixels take
// 15 bytes but each row starts 16 after the last.
void dvglReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                    GLvoid* pixels);
void dvglReadBuffer(GLenum mode);
void dvglPixelStorei(GLenum pname, GLint param);
// Returns a result for the mode being left, such as the hit count after GL_SELECT, not the mode
// itself.
GLint dvglRenderMode(GLenum mode);

// Not GL: where the current context decides which pixels a primitive covers.
// A window that asked for multisampling shows, on the desktop's Mesa
// (llvmpipe), its first sample alone rather than the average of its four,
// so its edges are hard and lie where that sample falls: 0.375 across and
// 0.875 up from the pixel's lower left corner. A single-sampled context that
// stands in for such a window passes GL_TRUE to cover pixels there too while
// GL_MULTISAMPLE is on; it still shades at the pixel's centre.
void dvCoverAtFirstSample(GLboolean on);

// Not GL's: draws what the current context still holds back of its
// immediate-mode geometry (the layer joins consecutive glBegin/glEnd draws),
// without glFlush's round trip to the driver. The window system calls it
// before it shows a frame or makes another context current.
void dvgl11Flush(void);

#ifdef __cplusplus
}
#endif

#ifndef DV_GL11_NO_NAME_MACROS
// clang-format off
#define glBegin dvglBegin
// Define DV_GL11_NO_NAME_MACROS before the first include in a translation unit; the include guard
// makes a later one too late. These macros replace the bare name wherever it appears, so the ES
// header has to come before them or its own declarations would be renamed.
#define glEnd dvglEnd
#define glVertex2i dvglVertex2i
#define glVertex2f dvglVertex2f
#define glVertex3i dvglVertex3i
#define glVertex3f dvglVertex3f
#define glVertex3d dvglVertex3d
#define glVertex3fv dvglVertex3fv
#define glVertex4f dvglVertex4f
#define glNormal3f dvglNormal3f
#define glNormal3d dvglNormal3d
#define glNormal3fv dvglNormal3fv
#define glColor3f dvglColor3f
#define glColor3fv dvglColor3fv
#define glColor3ub dvglColor3ub
#define glColor4f dvglColor4f
#define glColor4fv dvglColor4fv
#define glTexCoord2f dvglTexCoord2f
#define glTexCoord2d dvglTexCoord2d
#define glTexCoord2fv dvglTexCoord2fv
#define glRectf dvglRectf
#define glMatrixMode dvglMatrixMode
#define glLoadIdentity dvglLoadIdentity
#define glLoadMatrixf dvglLoadMatrixf
#define glLoadMatrixd dvglLoadMatrixd
#define glMultMatrixf dvglMultMatrixf
#define glMultMatrixd dvglMultMatrixd
#define glPushMatrix dvglPushMatrix
#define glPopMatrix dvglPopMatrix
#define glRotatef dvglRotatef
#define glRotated dvglRotated
#define glTranslatef dvglTranslatef
#define glTranslated dvglTranslated
#define glScalef dvglScalef
#define glScaled dvglScaled
#define glOrtho dvglOrtho
#define glFrustum dvglFrustum
#define glViewport dvglViewport
#define glDepthRange dvglDepthRange
#define glEnable dvglEnable
#define glDisable dvglDisable
#define glIsEnabled dvglIsEnabled
#define glPushAttrib dvglPushAttrib
#define glPopAttrib dvglPopAttrib
#define glGetBooleanv dvglGetBooleanv
#define glGetIntegerv dvglGetIntegerv
#define glGetFloatv dvglGetFloatv
#define glGetDoublev dvglGetDoublev
#define glGetError dvglGetError
#define glGetString dvglGetString
#define glGetMaterialfv dvglGetMaterialfv
#define glGetLightfv dvglGetLightfv
#define glShadeModel dvglShadeModel
#define glLightf dvglLightf
#define glLightfv dvglLightfv
#define glLightModelfv dvglLightModelfv
#define glLightModeli dvglLightModeli
#define glMaterialf dvglMaterialf
#define glMaterialfv dvglMaterialfv
#define glFogf dvglFogf
#define glFogi dvglFogi
#define glFogfv dvglFogfv
#define glHint dvglHint
#define glTexEnvi dvglTexEnvi
#define glTexEnvf dvglTexEnvf
#define glTexEnvfv dvglTexEnvfv
#define glTexGeni dvglTexGeni
#define glTexGenfv dvglTexGenfv
#define glGenTextures dvglGenTextures
#define glDeleteTextures dvglDeleteTextures
#define glIsTexture dvglIsTexture
#define glBindTexture dvglBindTexture
#define glTexParameteri dvglTexParameteri
#define glTexImage2D dvglTexImage2D
#define glTexSubImage2D dvglTexSubImage2D
#define glBlendFunc dvglBlendFunc
#define glAlphaFunc dvglAlphaFunc
#define glDepthFunc dvglDepthFunc
#define glDepthMask dvglDepthMask
#define glColorMask dvglColorMask
#define glStencilFunc dvglStencilFunc
#define glStencilOp dvglStencilOp
#define glStencilMask dvglStencilMask
#define glCullFace dvglCullFace
#define glFrontFace dvglFrontFace
#define glClearColor dvglClearColor
#define glClearDepth dvglClearDepth
#define glClearStencil dvglClearStencil
#define glClear dvglClear
#define glFlush dvglFlush
#define glFinish dvglFinish
#define glGenLists dvglGenLists
#define glNewList dvglNewList
#define glEndList dvglEndList
#define glCallList dvglCallList
#define glDeleteLists dvglDeleteLists
#define glIsList dvglIsList
#define glRasterPos2i dvglRasterPos2i
#define glRasterPos2f dvglRasterPos2f
#define glRasterPos3i dvglRasterPos3i
#define glRasterPos3f dvglRasterPos3f
#define glRasterPos4f dvglRasterPos4f
#define glBitmap dvglBitmap
#define glDrawPixels dvglDrawPixels
#define glReadPixels dvglReadPixels
#define glReadBuffer dvglReadBuffer
#define glPixelStorei dvglPixelStorei
#define glRenderMode dvglRenderMode
// clang-format on
#endif
