// <GL/freeglut.h> for the page: the same GLUT as <GL/glut.h>.
#pragma once
#include "GL/glut.h"
