// The program's icon: the stadium seen from above, as the demo's start view
// shows it, reduced to what still reads at 16 pixels.
#pragma once

#include "tools/picture_generator/canvas.h"

// The icon painted at `size` x `size` pixels, transparent outside its tile.
Canvas paint_app_icon(int size);
