// Material colours shared by the scene's pieces, set as front ambient and
// diffuse colour.
#pragma once

#include "gfx/gl_api.h"

constexpr GLfloat SHADOW_MATERIAL[4] = {0, 0, 0, 0.8f};
constexpr GLfloat NEAR_WHITE_MATERIAL[4] = {0.95f, 0.95f, 0.95f, 1};
