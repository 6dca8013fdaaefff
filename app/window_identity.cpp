// GLX (the current context's display and drawable) comes with gfx/gl_api.h.
#define DRAVELLE_GL_WITH_GLX

#include "app/window_identity.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <initializer_list>
#include <vector>

#include "app/shell_state.h"
#include "app/window_icon.h"
#include "gfx/glut_api.h"

namespace {

void name_window(Display* display, Window window, const std::vector<long>& icon) {
    // The icon first: once the class shows, so does the icon.
    // Xlib takes 32-bit properties as longs.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(icon.data()),
                    static_cast<int>(icon.size()));
    XClassHint hint;
    hint.res_name = const_cast<char*>(WINDOW_INSTANCE_NAME);
    hint.res_class = const_cast<char*>(WINDOW_CLASS_NAME);
    XSetClassHint(display, window, &hint);
    XFlush(display);
}

}  // namespace

void name_windows() {
    const std::vector<long> icon(WINDOW_ICON, WINDOW_ICON + WINDOW_ICON_LENGTH);
    const int current = glutGetWindow();
    for (int window : {driver_window, main_window}) {
        // A window's context is current with the window as its drawable.
        glutSetWindow(window);
        Display* display = glXGetCurrentDisplay();
        const GLXDrawable drawable = glXGetCurrentDrawable();
        if (display != nullptr && drawable != None) {
            name_window(display, drawable, icon);
        }
    }
    glutSetWindow(current);
}
