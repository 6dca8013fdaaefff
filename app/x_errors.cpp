#include "app/x_errors.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>

#include "image/process_exit.h"

namespace {

constexpr int X_FAILURE_STATUS = 1;

// A protocol error: after a window is destroyed from outside, the next
// drawing or buffer swap on it fails with BadDrawable or BadWindow.
int on_x_error(Display* display, XErrorEvent* error) {
    char text[128] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr,
                 "%s: X error %s (request %d.%d): a window was closed from outside or the "
                 "display cannot serve it; ending\n",
                 program_invocation_short_name, text, error->request_code, error->minor_code);
    end_process_now(X_FAILURE_STATUS);
}

// The connection itself is gone (the server ended or dropped the client).
int on_x_io_error(Display* display) {
    std::fprintf(stderr, "%s: lost the connection to the X display %s; ending\n",
                 program_invocation_short_name, DisplayString(display));
    end_process_now(X_FAILURE_STATUS);
}

}  // namespace

void install_x_error_handlers() {
    XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_x_io_error);
}
