// <GL/glut.h> for the page: the canvases' GLUT and the layer's solids.
#pragma once
#include "web/gl11/gl11.h"
#include "web/gl11/glu11.h"
#include "web/gl11/glut_solids11.h"
#include "web/page/page_glut.h"
