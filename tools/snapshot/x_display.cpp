#include "tools/snapshot/x_display.h"

#include <X11/Xlib.h>

#include <cstdlib>

bool x_display_available(std::string& reason) {
    // GLUT would end the program with a message of its own; one clear line is
    // more use to someone running the tool on a machine without X.
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0') {
        reason =
            "no X display: DISPLAY is not set; run it under X or Xvfb, for instance "
            "scripts/with_xvfb.sh build/snapshot ...";
        return false;
    }
    Display* display = XOpenDisplay(name);
    if (display == nullptr) {
        reason = std::string("cannot open the X display '") + name + "'";
        return false;
    }
    XCloseDisplay(display);
    return true;
}
