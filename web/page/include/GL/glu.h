// <GL/glu.h> for the page: the layer's GLU.
#pragma once
#include "web/gl11/gl11.h"
#include "web/gl11/glu11.h"
