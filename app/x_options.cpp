#include "app/x_options.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "app/shell_state.h"
#include "gfx/glut_api.h"

namespace {

// The X protocol's window sides and positions are 16-bit: a side of at most
// 32767 pixels, a position from -32768 to 32767.
constexpr long long LARGEST = 32767;
constexpr long long SMALLEST_POSITION = -32768;

// Whether every number in `spec`, a side or an offset, is at most LARGEST.
// XParseGeometry reads its digits into an int with no bound, so a longer
// number wraps (+4294967336+0 reads as +40+0).
bool numbers_in_reach(const std::string& spec) {
    long long value = 0;
    for (char c : spec) {
        value = c >= '0' && c <= '9' ? value * 10 + (c - '0') : 0;
        if (value > LARGEST) {
            return false;
        }
    }
    return true;
}

// A position X can place: one that lies beyond it is put at its edge.
int placeable(long long position) {
    return static_cast<int>(position < SMALLEST_POSITION ? SMALLEST_POSITION
                            : position > LARGEST         ? LARGEST
                                                         : position);
}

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
    if (!numbers_in_reach(spec)) {
        return false;
    }
    const ParsedGeometry parsed = parse(spec);
    const int size = parsed.mask & (WidthValue | HeightValue);
    const int offset = parsed.mask & (XValue | YValue);
    // Both sides or neither, both offsets or neither, and something.
    if ((size != 0 && size != (WidthValue | HeightValue)) ||
        (offset != 0 && offset != (XValue | YValue)) || (size == 0 && offset == 0)) {
        return false;
    }
    // numbers_in_reach bounds the sides from above.
    return size == 0 || (parsed.width >= 1 && parsed.height >= 1);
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
        // A negative offset counts from the far edge, which may lie beyond
        // what X can place; placeable() brings it back.
        using Wide = long long;
        const Wide x =
            parsed.mask & XNegative ? Wide{screen_width} + parsed.x - placed.width : Wide{parsed.x};
        const Wide y = parsed.mask & YNegative ? Wide{screen_height} + parsed.y - placed.height
                                               : Wide{parsed.y};
        placed.x = placeable(x);
        placed.y = placeable(y);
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
