// The feature scenes drawn by Mesa's own fixed-function GL.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <initializer_list>

#include "tests/gl11/scene_list.h"

namespace real_gl {
#include "tests/gl11/feature_scenes.inc"
}  // namespace real_gl
