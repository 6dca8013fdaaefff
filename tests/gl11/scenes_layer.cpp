// The feature scenes drawn through the layer: the same text, its GL names
// mapped onto the layer's entry points.
#include "web/gl11/gl11.h"
#include "web/gl11/glu11.h"
#include "web/gl11/glut_solids11.h"

#include <cmath>
#include <initializer_list>

#include "tests/gl11/scene_list.h"

namespace layer_gl {
#include "tests/gl11/feature_scenes.inc"
}  // namespace layer_gl
