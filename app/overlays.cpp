#include "app/overlays.h"

// The speed readout is drawn here.
void draw_speed_readout() {}

// The information picture is drawn here.
void draw_info_screen() {}
