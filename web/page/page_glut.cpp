// GLUT's windows, callbacks and main loop on canvases. The page script
// (page.js) makes the canvases and the HTML menu and hands the browser's
// input to the dv_page_* entry points below; this file keeps GLUT's model:
// a current window, callbacks per window, redisplays posted and run once a
// loop, reshape before the first display, and the idle callback last.
#define DV_PAGE_GLUT_NO_NAME_MACROS
#include "web/page/page_glut.h"

#include "web/gl11/gl11.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct PageWindow {
    std::string canvas;  // CSS selector of the canvas
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    int width = 0, height = 0;
    bool reshape_pending = true;  // GLUT reshapes a window before its first display
    bool redisplay_pending = true;
    void (*display)() = nullptr;
    void (*reshape)(int, int) = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
    void (*special)(int, int, int) = nullptr;
    void (*motion)(int, int) = nullptr;
    void (*mouse)(int, int, int, int) = nullptr;
    void (*menu)(int) = nullptr;  // the menu attached to it, if any
};

struct Timer {
    double due = 0;
    void (*callback)(int) = nullptr;
    int value = 0;
};

std::vector<PageWindow> windows;  // window N is windows[N - 1]
int current_window = 0;
// A page has one keyboard: its keys go to the window that takes keys.
int keyboard_window = 0;
int next_width = 300, next_height = 300;
unsigned int display_mode = 0;
void (*idle)() = nullptr;
void (*menu_callback)(int) = nullptr;
std::vector<Timer> timers;
bool loop_running = false;

// Ticks the race may run before the loop stops, after the frames that follow
// them are drawn; negative runs for ever.
long long ticks_left = -1;

PageWindow* window_at(int id) {
    return id >= 1 && id <= static_cast<int>(windows.size()) ? &windows[id - 1] : nullptr;
}

PageWindow* current() {
    return window_at(current_window);
}

// clang-format off
EM_JS(void, page_add_window, (int id, const char* title, int width, int height), {
    Module.dravellePage.addWindow(id, UTF8ToString(title), width, height);
});
EM_JS(void, page_resize_window, (int id, int width, int height), {
    Module.dravellePage.resizeWindow(id, width, height);
});
EM_JS(void, page_add_menu_entry, (const char* label, int value), {
    Module.dravellePage.addMenuEntry(UTF8ToString(label), value);
});
EM_JS(void, page_attach_menu, (int id, int button), {
    Module.dravellePage.attachMenu(id, button);
});
EM_JS(void, page_add_hidden_canvas, (const char* id), {
    const canvas = document.createElement('canvas');
    canvas.id = UTF8ToString(id);
    canvas.width = 1;
    canvas.height = 1;
    canvas.hidden = true;
    document.body.append(canvas);
});
EM_JS(int, page_screen_size, (int height), {
    return height ? screen.height : screen.width;
});
EM_JS(void, page_frame_done, (), {
    Module.dravellePage.frameDone();
});
EM_JS(void, page_loop_stopped, (), {
    Module.dravellePage.loopStopped();
});
// clang-format on

// The layer holds back its last immediate-mode draws until the state
// changes: they belong to the context being left, so they are drawn first.
void make_current(int id) {
    dvgl11Flush();
    current_window = id;
    if (PageWindow* w = current()) {
        emscripten_webgl_make_context_current(w->context);
    }
}

void run_timers() {
    const double now = emscripten_get_now();
    for (std::size_t i = 0; i < timers.size();) {
        if (timers[i].due <= now) {
            const Timer timer = timers[i];
            timers.erase(timers.begin() + static_cast<long>(i));
            timer.callback(timer.value);
        } else {
            ++i;
        }
    }
}

// Reshapes and redisplays, in the order the windows were made.
void draw_windows() {
    for (int id = 1; id <= static_cast<int>(windows.size()); ++id) {
        PageWindow& w = windows[id - 1];
        if (w.reshape_pending) {
            w.reshape_pending = false;
            make_current(id);
            if (w.reshape != nullptr) {
                w.reshape(w.width, w.height);
            }
        }
    }
    for (int id = 1; id <= static_cast<int>(windows.size()); ++id) {
        PageWindow& w = windows[id - 1];
        if (w.redisplay_pending && w.display != nullptr) {
            w.redisplay_pending = false;
            make_current(id);
            w.display();
        }
    }
    dvgl11Flush();  // the browser shows what the pass drew when it returns
}

// One pass of GLUT's loop per animation frame: timers, frames, then idle.
// WebGL shows what a frame drew when the callback returns, so no swap is
// needed.
EM_BOOL loop_once(double, void*) {
    // The race may have stopped in an input handler since the last frame.
    if (!loop_running) {
        return EM_FALSE;
    }
    run_timers();
    draw_windows();
    if (ticks_left == 0) {
        loop_running = false;
        std::fflush(stdout);
        page_frame_done();
        page_loop_stopped();
        return EM_FALSE;
    }
    if (idle != nullptr) {
        idle();
        if (ticks_left > 0) {
            --ticks_left;
        }
    }
    std::fflush(stdout);
    page_frame_done();
    return loop_running ? EM_TRUE : EM_FALSE;
}

template <typename Call>
void with_window(int id, Call call) {
    const int before = current_window;
    make_current(id);
    if (PageWindow* w = current()) {
        call(*w);
    }
    make_current(before);
}

}  // namespace

// GL calls made before any window exists reach no window on a desktop; here
// they go to a context of a hidden canvas, which keeps them from the windows.
void dvglutInit(int*, char**) {
    const char* const NO_WINDOW = "dravelle-no-window";
    page_add_hidden_canvas(NO_WINDOW);
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    const std::string selector = std::string("#") + NO_WINDOW;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(selector.c_str(), &attributes);
    if (context > 0) {
        emscripten_webgl_make_context_current(context);
    }
}

void dvglutInitDisplayMode(unsigned int mode) {
    display_mode = mode;
}

void dvglutInitWindowSize(int width, int height) {
    next_width = width;
    next_height = height;
}

void dvglutInitWindowPosition(int, int) {
    // The page lays the canvases out itself, so a narrow screen works too.
}

int dvglutCreateWindow(const char* title) {
    const int id = static_cast<int>(windows.size()) + 1;
    PageWindow w;
    w.canvas = "#dravelle-window-" + std::to_string(id);
    w.width = next_width;
    w.height = next_height;
    page_add_window(id, title, w.width, w.height);

    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;  // the window's black, not the page behind it
    attributes.depth = (display_mode & GLUT_DEPTH) != 0;
    attributes.stencil = (display_mode & GLUT_STENCIL) != 0;
    // The desktop's windows, multisampled as they are, show no blended edge
    // pixels (measured under Xvfb with llvmpipe: the window shows its first
    // sample alone), while WebGL's antialiasing blends every edge: the page
    // asks for none, and covers pixels where that first sample lies.
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    w.context = emscripten_webgl_create_context(w.canvas.c_str(), &attributes);
    if (w.context <= 0) {
        std::fprintf(stderr,
                     "dravelle: this browser gives the page no WebGL 2 for the window '%s'\n",
                     title);
    }
    windows.push_back(w);
    make_current(id);
    if (w.context > 0 && (display_mode & GLUT_MULTISAMPLE) != 0) {
        dvCoverAtFirstSample(GL_TRUE);
    }
    return id;
}

void dvglutSetWindow(int window) {
    if (window_at(window) != nullptr) {
        make_current(window);
    }
}

int dvglutGetWindow() {
    return current_window;
}

void dvglutReshapeWindow(int width, int height) {
    if (PageWindow* w = current()) {
        w->width = width;
        w->height = height;
        w->reshape_pending = true;
        page_resize_window(current_window, width, height);
    }
}

// A canvas cannot be iconified; it stays on the page.
void dvglutIconifyWindow() {}

void dvglutPostRedisplay() {
    dvglutPostWindowRedisplay(current_window);
}

void dvglutPostWindowRedisplay(int window) {
    if (PageWindow* w = window_at(window)) {
        w->redisplay_pending = true;
    }
}

// WebGL shows the frame when the loop's pass returns; only the layer's
// held-back draws need drawing.
void dvglutSwapBuffers() {
    dvgl11Flush();
}

int dvglutGet(int what) {
    const PageWindow* w = current();
    switch (what) {
        case GLUT_WINDOW_WIDTH:
            return w != nullptr ? w->width : 0;
        case GLUT_WINDOW_HEIGHT:
            return w != nullptr ? w->height : 0;
        case GLUT_SCREEN_WIDTH:
            return page_screen_size(0);
        case GLUT_SCREEN_HEIGHT:
            return page_screen_size(1);
        case GLUT_ELAPSED_TIME:
            return static_cast<int>(emscripten_get_now());
        default:
            return 0;
    }
}

void dvglutDisplayFunc(void (*callback)()) {
    if (PageWindow* w = current()) {
        w->display = callback;
    }
}

void dvglutReshapeFunc(void (*callback)(int, int)) {
    if (PageWindow* w = current()) {
        w->reshape = callback;
    }
}

void dvglutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
    if (PageWindow* w = current()) {
        w->keyboard = callback;
        keyboard_window = current_window;
    }
}

void dvglutSpecialFunc(void (*callback)(int, int, int)) {
    if (PageWindow* w = current()) {
        w->special = callback;
        keyboard_window = current_window;
    }
}

void dvglutMotionFunc(void (*callback)(int, int)) {
    if (PageWindow* w = current()) {
        w->motion = callback;
    }
}

void dvglutMouseFunc(void (*callback)(int, int, int, int)) {
    if (PageWindow* w = current()) {
        w->mouse = callback;
    }
}

void dvglutIdleFunc(void (*callback)()) {
    idle = callback;
}

void dvglutTimerFunc(unsigned int msecs, void (*callback)(int), int value) {
    timers.push_back({emscripten_get_now() + msecs, callback, value});
}

// A canvas is never covered or destroyed under the page.
void dvglutWindowStatusFunc(void (*)(int)) {}
void dvglutMenuStatusFunc(void (*)(int, int, int)) {}

int dvglutCreateMenu(void (*callback)(int)) {
    menu_callback = callback;
    return 1;
}

void dvglutAddMenuEntry(const char* label, int value) {
    page_add_menu_entry(label, value);
}

void dvglutAttachMenu(int button) {
    if (PageWindow* w = current()) {
        w->menu = menu_callback;
        page_attach_menu(current_window, button);
    }
}

void dvglutMainLoop() {
    loop_running = true;
    emscripten_request_animation_frame_loop(loop_once, nullptr);
}

void dvglutMainLoopEvent() {
    run_timers();
    draw_windows();
}

// ---------------------------------------------------------------------------
// The page script's way in: input for a window, as GLUT would deliver it
// ---------------------------------------------------------------------------

extern "C" {

// A key of the page, for the window that takes keys.
EMSCRIPTEN_KEEPALIVE void dv_page_key(int key, int special, int x, int y) {
    with_window(keyboard_window, [&](PageWindow& w) {
        if (special != 0 && w.special != nullptr) {
            w.special(key, x, y);
        } else if (special == 0 && w.keyboard != nullptr) {
            w.keyboard(static_cast<unsigned char>(key), x, y);
        }
    });
}

EMSCRIPTEN_KEEPALIVE void dv_page_motion(int window, int x, int y) {
    with_window(window, [&](PageWindow& w) {
        if (w.motion != nullptr) {
            w.motion(x, y);
        }
    });
}

EMSCRIPTEN_KEEPALIVE void dv_page_mouse(int window, int button, int state, int x, int y) {
    with_window(window, [&](PageWindow& w) {
        if (w.mouse != nullptr) {
            w.mouse(button, state, x, y);
        }
    });
}

EMSCRIPTEN_KEEPALIVE void dv_page_menu(int window, int value) {
    with_window(window, [&](PageWindow& w) {
        if (w.menu != nullptr) {
            w.menu(value);
        }
    });
}

// Stops the loop once `ticks` more ticks have run and the frames after them
// are drawn: the page then shows the same moment as a still of that tick.
// The count comes from the address: one that is no count of ticks
// (?ticks=abc, a negative or vast one) sets no stop.
EMSCRIPTEN_KEEPALIVE void dv_page_stop_after_ticks(double ticks) {
    ticks_left = ticks >= 0 && ticks < 0x1p62 ? static_cast<long long>(ticks) : -1;
}

// Ends the loop for good: the race has stopped.
EMSCRIPTEN_KEEPALIVE void dv_page_stop_loop() {
    loop_running = false;
}

EMSCRIPTEN_KEEPALIVE int dv_page_loop_running() {
    return loop_running ? 1 : 0;
}

}  // extern "C"
