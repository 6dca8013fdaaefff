// Whether the X display the windows would open on is there. Kept apart from
// the rest of the tool because Xlib's macros clash with ordinary names.
#pragma once

#include <string>

// False with a one-line reason when DISPLAY is unset or cannot be opened.
bool x_display_available(std::string& reason);
