// The program's icon for its windows, painted by the build from the same
// shapes as the installed icons: each size as width, height and then the
// pixels, top row first, 0xAARRGGBB, one after the other.
#pragma once

#include <cstddef>

extern const unsigned int WINDOW_ICON[];
extern const std::size_t WINDOW_ICON_LENGTH;
