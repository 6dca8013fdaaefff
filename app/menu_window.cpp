// GLX (the current context's display and drawable) comes with gfx/gl_api.h.
#define DRAVELLE_GL_WITH_GLX

#include "app/menu_window.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "gfx/glut_api.h"

#include "app/input.h"
#include "app/menu.h"
#include "app/shell_state.h"

namespace {

// freeglut's menus: its Helvetica 18 font, a 2-pixel border round the menu and
// between entries, the label and the border twice on each side.
void* const MENU_FONT = GLUT_BITMAP_HELVETICA_18;
constexpr int MENU_BORDER = 2;
constexpr char MENU_WINDOW_NAME[] = "freeglut menu";

struct XWindowRef {
    Display* display = nullptr;
    Window window = None;
};

XWindowRef main_x_window;
bool menu_showing = false;

// The X window of a GLUT window, which becomes current for it.
XWindowRef x_window_of(int glut_window) {
    glutSetWindow(glut_window);
    return {glXGetCurrentDisplay(), glXGetCurrentDrawable()};
}

bool is_named(const XWindowRef& ref, const char* name) {
    char* fetched = nullptr;
    if (ref.display == nullptr || ref.window == None ||
        XFetchName(ref.display, ref.window, &fetched) == 0 || fetched == nullptr) {
        return false;
    }
    const bool same = std::string_view(fetched) == name;
    XFree(fetched);
    return same;
}

// The size freeglut gives the menu window as it pops up.
void menu_size(int& width, int& height) {
    int widest = 0;
    for (const MenuEntry& entry : MENU_ENTRIES) {
        widest = std::max(
            widest,
            glutBitmapLength(MENU_FONT, reinterpret_cast<const unsigned char*>(entry.label)));
    }
    const int entry_height = glutBitmapHeight(MENU_FONT) + MENU_BORDER;
    width = widest + 4 * MENU_BORDER;
    height = static_cast<int>(std::size(MENU_ENTRIES)) * entry_height + 2 * MENU_BORDER;
}

void on_menu_status(int status, int, int) {
    menu_showing = status == GLUT_MENU_IN_USE;
}

// With the pointer over the menu, a key goes to the menu's own window.
void on_menu_window_key(unsigned char key, int, int) {
    if (key == ESC_KEY) {
        close_menu();
    }
}

}  // namespace

void prepare_menu_window() {
    const int current = glutGetWindow();
    glutMenuStatusFunc(on_menu_status);
    main_x_window = x_window_of(main_window);

    // Every GLUT window takes the next id, and glutCreateMenu made the menu's
    // window right after the main window.
    const int menu_window = main_window + 1;
    const XWindowRef menu = x_window_of(menu_window);
    if (is_named(menu, MENU_WINDOW_NAME)) {
        glutKeyboardFunc(on_menu_window_key);
        // The size first, then a swap: the next frame's buffers are made at
        // the window's size, and the first pop-up draws into them. The
        // window is not mapped, so the swap shows nothing.
        int width = 0;
        int height = 0;
        menu_size(width, height);
        XResizeWindow(menu.display, menu.window, static_cast<unsigned int>(width),
                      static_cast<unsigned int>(height));
        XSync(menu.display, False);
        glViewport(0, 0, width, height);
        glXSwapBuffers(menu.display, menu.window);
    }
    glutSetWindow(current);
}

bool menu_in_use() {
    return menu_showing;
}

void close_menu() {
    if (!menu_showing || main_x_window.display == nullptr) {
        return;
    }
    // freeglut closes its menu on a button press outside it; the left button
    // opens no menu here, so nothing else follows.
    XEvent press{};
    press.xbutton.type = ButtonPress;
    press.xbutton.display = main_x_window.display;
    press.xbutton.window = main_x_window.window;
    press.xbutton.root = DefaultRootWindow(main_x_window.display);
    press.xbutton.time = CurrentTime;
    press.xbutton.x = press.xbutton.x_root = -32768;
    press.xbutton.y = press.xbutton.y_root = -32768;
    press.xbutton.button = Button1;
    press.xbutton.same_screen = True;
    XSendEvent(main_x_window.display, main_x_window.window, False, ButtonPressMask, &press);
    XFlush(main_x_window.display);
}
