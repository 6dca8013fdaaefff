// What a desktop window system does for the program, done by the page: the
// end of the process, X's errors and freeglut's menu window, which a page
// has none of, and the writer that turns a dropped PNG into a picture file.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/menu_window.h"
#include "app/window_identity.h"
#include "app/x_errors.h"
#include "app/x_options.h"
#include "base/process_exit.h"
#include "gfx/gl_context.h"
#include "image/sgi_writer.h"

// clang-format off
EM_JS(void, page_race_ended, (int status), {
    Module.dravellePage.raceEnded(status);
});
// clang-format on

extern "C" void dv_page_stop_loop();

// A page cannot close its tab: the race stops, and the page says so and
// offers to start again.
void end_process_now(int status) {
    dv_page_stop_loop();
    std::fflush(nullptr);
    page_race_ended(status);
    emscripten_force_exit(status);
}

// Canvases raise no X errors and cannot be destroyed under the page.
void install_x_error_handlers() {}
void watch_windows_for_destruction() {}

// A page has no X display and no X options: the canvases are laid out by the
// page, and the page's command line never holds -geometry or -iconic.
bool is_window_geometry(const std::string&) {
    return false;
}
WindowGeometry apply_window_geometry(const std::string&, WindowGeometry start, int, int) {
    return start;
}
void take_own_x_options(int&, char**) {}
bool check_x_display(const std::string&, std::string&) {
    return true;
}
void iconify_windows() {}

// The current context is the current canvas's WebGL 2 context, with no X
// display or drawable behind it.
const void* current_gl_context() {
    return reinterpret_cast<const void*>(
        static_cast<std::intptr_t>(emscripten_webgl_get_current_context()));
}
struct _XDisplay* current_x_display() {
    return nullptr;
}
unsigned long current_x_drawable() {
    return 0;
}

// The page names the canvases by their titles.
void name_windows() {}

// The menu is the page's own HTML, closed by the page (Esc or a click outside).
void prepare_menu_window() {}
bool menu_in_use() {
    return false;
}
void close_menu() {}

extern "C" EMSCRIPTEN_KEEPALIVE int dv_page_write_sgi(const char* path, const unsigned char* pixels,
                                                      int width, int height, int channels) {
    return write_sgi_image(path, pixels, width, height, channels, SgiStorage::rle) ? 1 : 0;
}
