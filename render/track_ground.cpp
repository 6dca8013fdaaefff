#include "render/environment.h"

// The track and the ground are drawn here.
void Environment::draw_track() {}
void Environment::draw_ground() {}
