#include "app/x_options.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "app/shell_state.h"
#include "gfx/glut_api.h"

namespace {

// The X protocol's largest window side.
constexpr unsigned int LARGEST_SIDE = 32767;

struct ParsedGeometry {
    int mask = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0;
};

ParsedGeometry parse(const std::string& spec) {
    ParsedGeometry parsed;
    parsed.mask = XParseGeometry(spec.c_str(), &parsed.x, &parsed.y, &parsed.width, &parsed.height);
    return parsed;
}

}  // namespace

bool is_window_geometry(const std::string& spec) {
    const ParsedGeometry parsed = parse(spec);
    const int size = parsed.mask & (WidthValue | HeightValue);
    const int offset = parsed.mask & (XValue | YValue);
    // Both sides or neither, both offsets or neither, and something.
    if ((size != 0 && size != (WidthValue | HeightValue)) ||
        (offset != 0 && offset != (XValue | YValue)) || (size == 0 && offset == 0)) {
        return false;
    }
    if (size != 0 && (parsed.width < 1 || parsed.width > LARGEST_SIDE || parsed.height < 1 ||
                      parsed.height > LARGEST_SIDE)) {
        return false;
    }
    return true;
}

WindowGeometry apply_window_geometry(const std::string& spec, WindowGeometry start,
                                     int screen_width, int screen_height) {
    const ParsedGeometry parsed = parse(spec);
    WindowGeometry placed = start;
    if ((parsed.mask & WidthValue) && (parsed.mask & HeightValue)) {
        placed.width = static_cast<int>(parsed.width);
        placed.height = static_cast<int>(parsed.height);
    }
    if ((parsed.mask & XValue) && (parsed.mask & YValue)) {
        placed.x = parsed.mask & XNegative ? screen_width + parsed.x - placed.width : parsed.x;
        placed.y = parsed.mask & YNegative ? screen_height + parsed.y - placed.height : parsed.y;
    }
    return placed;
}

void take_own_x_options(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-geometry") == 0 && i + 1 < argc) {
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "-iconic") == 0) {
            continue;
        }
        argv[kept++] = argv[i];
    }
    argv[kept] = nullptr;
    argc = kept;
}

bool check_x_display(const std::string& display_option, std::string& error) {
    const char* environment = std::getenv("DISPLAY");
    const std::string name = !display_option.empty()  ? display_option
                             : environment != nullptr ? environment
                                                      : "";
    if (name.empty()) {
        error = "dravelle: no X display to open: DISPLAY is not set and no -display was given";
        return false;
    }
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) {
        error = "dravelle: cannot open the X display '" + name + "'";
        return false;
    }
    XCloseDisplay(display);
    return true;
}

void iconify_windows() {
    const int current = glutGetWindow();
    for (int window : {driver_window, main_window}) {
        glutSetWindow(window);
        glutIconifyWindow();
    }
    glutSetWindow(current);
}
