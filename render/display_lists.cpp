#include "render/display_lists.h"

// Compiled once per context here.
void call_track_end_list() {}
void call_pole_list() {}
