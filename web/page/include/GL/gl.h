// <GL/gl.h> for the page: the project's GL 1.1 layer.
#pragma once
#include "web/gl11/gl11.h"

// Asked of GL by the race files' window sizes; Khronos's value.
#ifndef GL_MAX_VIEWPORT_DIMS
#define GL_MAX_VIEWPORT_DIMS 0x0D3A
#endif
