#include "app/x_errors.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <initializer_list>

#include "app/shell_state.h"
#include "base/exit_status.h"
#include "base/process_exit.h"
#include "gfx/gl_context.h"
#include "gfx/glut_api.h"

namespace {

// A protocol error: after a window is destroyed from outside, the next
// drawing or buffer swap on it fails with BadDrawable or BadWindow.
int on_x_error(Display* display, XErrorEvent* error) {
    char text[128] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr,
                 "%s: X error %s (request %d.%d): a window was closed from outside or the "
                 "display cannot serve it; ending\n",
                 program_invocation_short_name, text, error->request_code, error->minor_code);
    end_process_now(EXIT_FAILED);
}

// The connection itself is gone (the server ended or dropped the client).
int on_x_io_error(Display* display) {
    std::fprintf(stderr, "%s: lost the connection to the X display %s; ending\n",
                 program_invocation_short_name, DisplayString(display));
    end_process_now(EXIT_FAILED);
}

// A window GLUT reports hidden: unmapped, by a window manager iconifying it
// or by its destruction. Asking the server about the window, one round trip,
// tells them apart: for a destroyed window it answers BadWindow, and
// on_x_error ends the program. A window unmapped first and destroyed later
// sends GLUT nothing more, so a hidden window is asked again every
// HIDDEN_CHECK_MS until it shows again; a shown one costs nothing.
struct HiddenWindow {
    bool hidden = false;
    Display* display = nullptr;
    Window window = None;
};
HiddenWindow hidden_windows[2];  // the driver window's, the main window's
constexpr unsigned int HIDDEN_CHECK_MS = 250;

void ask_about(const HiddenWindow& hidden) {
    XWindowAttributes attributes;
    XGetWindowAttributes(hidden.display, hidden.window, &attributes);
}

void recheck_hidden_window(int index) {
    const HiddenWindow& hidden = hidden_windows[index];
    if (!hidden.hidden) {
        return;
    }
    ask_about(hidden);
    glutTimerFunc(HIDDEN_CHECK_MS, recheck_hidden_window, index);
}

// freeglut has made the window's context current, so its drawable is the
// window.
void on_window_status(int state) {
    const int index = glutGetWindow() == main_window ? 1 : 0;
    HiddenWindow& hidden = hidden_windows[index];
    const bool already_hidden = hidden.hidden;
    hidden.hidden = false;
    if (state != GLUT_HIDDEN) {
        return;
    }
    hidden.display = current_x_display();
    hidden.window = current_x_drawable();
    if (hidden.display == nullptr || hidden.window == None) {
        return;
    }
    hidden.hidden = true;
    ask_about(hidden);
    if (!already_hidden) {
        glutTimerFunc(HIDDEN_CHECK_MS, recheck_hidden_window, index);
    }
}

}  // namespace

void watch_windows_for_destruction() {
    const int current = glutGetWindow();
    for (int window : {driver_window, main_window}) {
        glutSetWindow(window);
        glutWindowStatusFunc(on_window_status);
    }
    glutSetWindow(current);
}

void install_x_error_handlers() {
    XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_x_io_error);
}
