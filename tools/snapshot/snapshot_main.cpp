// snapshot: one frame of either dravelle window, written as a PNG.
//
// The windows, the state and every frame come from the program's own code:
// the start-up of the demo, its input callbacks and menu for the options, its
// simulation tick and its display. Only the main loop is replaced, so the run
// is fixed: a frame of each window, then a tick, as the demo's loop does once
// both windows show, and the frame after the last tick is the picture.
#include <GL/freeglut.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/display.h"
#include "app/input.h"
#include "app/menu.h"
#include "app/replay/race_log_format.h"
#include "app/replay/race_session.h"
#include "app/replay/replay_cursor.h"
#include "app/shell_state.h"
#include "app/simulation_tick.h"
#include "app/startup.h"
#include "render/scene_passes.h"
#include "tools/snapshot/png_writer.h"
#include "tools/snapshot/snapshot_options.h"
#include "tools/snapshot/x_display.h"

namespace {

constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;
constexpr int RGB_CHANNELS = 3;

// How long the windows may take to appear on the X server.
constexpr auto MAP_TIMEOUT = std::chrono::seconds(10);
constexpr auto MAP_POLL = std::chrono::milliseconds(5);

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "snapshot: %s\n", message.c_str());
    std::exit(EXIT_FAILED);
}

// The output path as seen from where the tool was started, which the
// pictures folder option may leave.
std::string absolute_path(const std::string& path) {
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    std::vector<char> cwd(4096);
    if (getcwd(cwd.data(), cwd.size()) == nullptr) {
        fail(std::string("cannot tell the current folder: ") + std::strerror(errno));
    }
    return std::string(cwd.data()) + "/" + path;
}

// ---------------------------------------------------------------------------
// The windows
// ---------------------------------------------------------------------------

// GLUT asks for a frame once a window is exposed; the tool draws the frames
// itself, in a fixed order, so GLUT's requests only tell that it shows.
bool driver_window_shown = false;
bool main_window_shown = false;

void note_window_shown() {
    const int window = glutGetWindow();
    if (window == driver_window) {
        driver_window_shown = true;
    } else if (window == main_window) {
        main_window_shown = true;
    }
}

void open_windows(const char* program_name, unsigned int seed) {
    // GLUT sees only the program's name: the rest of the command line is ours.
    int glut_argc = 1;
    char* glut_argv[] = {const_cast<char*>(program_name), nullptr};
    glutInit(&glut_argc, glut_argv);
    glutInitDisplayMode(startup_display_mode());
    init_start_state();
    std::srand(seed);
    create_windows();
    build_shadow_matrix(shadow_matrix, shadow_plane, light_position);

    for (int window : {driver_window, main_window}) {
        glutSetWindow(window);
        glutDisplayFunc(note_window_shown);
    }
    const auto deadline = std::chrono::steady_clock::now() + MAP_TIMEOUT;
    while (!(driver_window_shown && main_window_shown)) {
        if (std::chrono::steady_clock::now() > deadline) {
            fail("the windows did not appear on the X display");
        }
        glutMainLoopEvent();
        std::this_thread::sleep_for(MAP_POLL);
    }
    // The program's own reshape, at the size the windows were given.
    for (int window : {driver_window, main_window}) {
        glutSetWindow(window);
        reshape(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    }
}

// ---------------------------------------------------------------------------
// The user's choices, through the main window's own callbacks
// ---------------------------------------------------------------------------

void apply_choices(const SnapshotOptions& options) {
    glutSetWindow(main_window);
    for (int choice : options.menu_choices) {
        handle_menu(choice);
    }
    for (const KeyStroke& key : options.camera_keys) {
        if (key.special) {
            handle_special_key(key.code, 0, 0);
        } else {
            handle_key(static_cast<unsigned char>(key.code), 0, 0);
        }
    }
    for (int i = 0; i < options.speed_up_presses; ++i) {
        handle_key('a', 0, 0);
    }
    for (int i = 0; i < options.slow_down_presses; ++i) {
        handle_key('z', 0, 0);
    }
    // Each motion event steers one step, whichever way the pointer moved
    // from the last one; from the last steering x, one pixel per event.
    const int step = options.steer_events < 0 ? -1 : 1;
    const int events = options.steer_events < 0 ? -options.steer_events : options.steer_events;
    for (int i = 0; i < events; ++i) {
        handle_mouse_motion(last_mouse_x + step, 0);
    }
}

// ---------------------------------------------------------------------------
// Frames and the picture
// ---------------------------------------------------------------------------

// display() ends its frame with glutSwapBuffers, after which the back buffer
// is undefined, and Xvfb's GLX gives no front buffer to read back. So the
// link routes that one call through __wrap_glutSwapBuffers (CMakeLists.txt),
// which reads the finished frame from the back buffer when asked to.
bool capture_next_swap = false;
int captured_width = 0;
int captured_height = 0;
std::vector<unsigned char> captured_pixels;

void read_back_buffer() {
    captured_width = glutGet(GLUT_WINDOW_WIDTH);
    captured_height = glutGet(GLUT_WINDOW_HEIGHT);
    captured_pixels.assign(
        static_cast<std::size_t>(captured_width) * captured_height * RGB_CHANNELS, 0);
    GLint read_buffer = GL_BACK;
    GLint pack_alignment = 4;
    glGetIntegerv(GL_READ_BUFFER, &read_buffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack_alignment);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, captured_width, captured_height, GL_RGB, GL_UNSIGNED_BYTE,
                 captured_pixels.data());
    // Later frames of this window expect the state display() left behind.
    glReadBuffer(static_cast<GLenum>(read_buffer));
    glPixelStorei(GL_PACK_ALIGNMENT, pack_alignment);
}

// One frame of `window`; returns how long it took to draw, in milliseconds.
double draw_frame(int window) {
    glutSetWindow(window);
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    display();
    glFinish();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

// ---------------------------------------------------------------------------
// A recorded race
// ---------------------------------------------------------------------------

int window_of(RaceWindow window) {
    return window == RaceWindow::driver ? driver_window : main_window;
}

void press_camera_keys(const SnapshotOptions& options) {
    glutSetWindow(main_window);
    for (const KeyStroke& key : options.camera_keys) {
        if (key.special) {
            handle_special_key(key.code, 0, 0);
        } else {
            handle_key(static_cast<unsigned char>(key.code), 0, 0);
        }
    }
}

[[noreturn]] void replay_too_short(long long ended, long ticks) {
    std::fprintf(stderr, "snapshot: the recorded race ends after tick %lld, before tick %ld\n",
                 ended, ticks);
    std::exit(EXIT_USAGE);
}

// The recorded race up to tick N, each input and frame as recorded, then the
// frames of tick N up to the chosen window's, which is captured. Returns the
// milliseconds of that frame. The windows keep the tool's sizes.
double replay_to_tick(const RaceLog& log, const SnapshotOptions& options) {
    const int chosen = options.window == SnapshotWindow::driver_view ? driver_window : main_window;
    ReplayCursor cursor(log);
    for (;;) {
        const ReplayStep step = cursor.next();
        const bool last_tick = cursor.ticks() == options.ticks;
        switch (step.kind) {
            case ReplayStepKind::input:
                if (ends_the_program(*step.event)) {
                    if (!last_tick) {
                        replay_too_short(cursor.ticks(), options.ticks);
                    }
                    break;
                }
                if (step.event->kind != RaceEventKind::reshape) {
                    apply_race_input(*step.event);
                }
                continue;
            case ReplayStepKind::frame:
                if (last_tick && window_of(step.window) == chosen) {
                    break;
                }
                draw_frame(window_of(step.window));
                continue;
            case ReplayStepKind::tick:
                if (cursor.ticks() > options.ticks) {
                    break;  // tick N drew no frame of the chosen window
                }
                simulation_tick();
                continue;
            case ReplayStepKind::end:
                if (!last_tick) {
                    replay_too_short(cursor.ticks(), options.ticks);
                }
                break;
        }
        break;
    }
    press_camera_keys(options);
    capture_next_swap = true;
    return draw_frame(chosen);
}

}  // namespace

// What the linker calls in place of glutSwapBuffers, and the real one.
extern "C" void __real_glutSwapBuffers();
extern "C" void __wrap_glutSwapBuffers() {
    if (capture_next_swap) {
        read_back_buffer();
        capture_next_swap = false;
    }
    __real_glutSwapBuffers();
}

int main(int argc, char** argv) {
    const ParsedCommandLine parsed = parse_snapshot_options(argc, argv);
    if (parsed.status == ParseStatus::help) {
        std::fputs(SNAPSHOT_USAGE, stdout);
        return 0;
    }
    if (parsed.status == ParseStatus::bad_usage) {
        std::fprintf(stderr, "snapshot: %s (see snapshot --help)\n", parsed.error.c_str());
        return EXIT_USAGE;
    }
    const SnapshotOptions& options = parsed.options;

    std::string no_display;
    if (!x_display_available(no_display)) {
        fail(no_display);
    }
    const std::string output = absolute_path(options.output);
    RaceLog log;
    if (!options.replay_path.empty()) {
        std::string error;
        if (!read_race_log_file(options.replay_path, log, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return EXIT_USAGE;
        }
    }
    if (!options.pictures_dir.empty() && chdir(options.pictures_dir.c_str()) != 0) {
        fail("cannot enter the pictures folder '" + options.pictures_dir +
             "': " + std::strerror(errno));
    }

    const bool replay = !options.replay_path.empty();
    open_windows(argv[0], replay ? log.seed : options.seed);
    if (replay) {
        const double frame_ms = replay_to_tick(log, options);
        std::string error;
        if (!write_png_rgb(output, captured_width, captured_height, captured_pixels, error)) {
            fail("cannot write '" + output + "': " + error);
        }
        std::printf(
            "snapshot: wrote %s: %s window, %d x %d, at tick %ld of %s; this frame took "
            "%.1f ms\n",
            options.output.c_str(),
            options.window == SnapshotWindow::driver_view ? "driver" : "main", captured_width,
            captured_height, options.ticks, options.replay_path.c_str(), frame_ms);
        return 0;
    }
    apply_choices(options);

    // The demo's loop: each window draws a frame, then the race moves on.
    const bool driver = options.window == SnapshotWindow::driver_view;
    double chosen_window_ms = 0;
    for (long tick = 0; tick < options.ticks; ++tick) {
        const double driver_ms = draw_frame(driver_window);
        const double main_ms = draw_frame(main_window);
        chosen_window_ms += driver ? driver_ms : main_ms;
        simulation_tick();
    }
    // The next frames, up to the one of the chosen window.
    capture_next_swap = driver;
    double frame_ms = draw_frame(driver_window);
    if (!driver) {
        capture_next_swap = true;
        frame_ms = draw_frame(main_window);
    }
    chosen_window_ms += frame_ms;

    std::string error;
    if (!write_png_rgb(output, captured_width, captured_height, captured_pixels, error)) {
        fail("cannot write '" + output + "': " + error);
    }
    // The first frame of a window also sets up its context, so the mean over
    // a run with ticks says more about a steady frame.
    std::printf(
        "snapshot: wrote %s: %s window, %d x %d, after %ld ticks with seed %u; this frame "
        "took %.1f ms (mean of the window's %ld frames: %.1f ms)\n",
        options.output.c_str(), driver ? "driver" : "main", captured_width, captured_height,
        options.ticks, options.seed, frame_ms, options.ticks + 1,
        chosen_window_ms / static_cast<double>(options.ticks + 1));
    return 0;
}
