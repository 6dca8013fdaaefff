// <GL/gl.h> for the page: the project's GL 1.1 layer.
#pragma once
#include "web/gl11/gl11.h"

