// snapshot: one frame of either dravelle window or both, written as a PNG, or
// a run of frames written as an animated WebP.
//
// The windows, the state and every frame come from the program's own code:
// the start-up of the demo, its input callbacks and menu for the options, its
// simulation tick and its display. Only the main loop is replaced, so the run
// is fixed: inputs due at this tick, a frame of each window, then a tick, as
// the demo's loop does once both windows show. The frame after the last tick
// is the picture; a clip keeps a frame every so many ticks from there on.
#include <GL/freeglut.h>
#include <unistd.h>

#include <algorithm>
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
#include "app/x_errors.h"
#include "image/process_exit.h"
#include "render/scene_passes.h"
#include "tools/snapshot/png_writer.h"
#include "tools/snapshot/snapshot_options.h"
#include "tools/snapshot/webp_clip_writer.h"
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
    // The windows may be open and a frame under way: no GL teardown.
    end_process_now(EXIT_FAILED);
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
    install_x_error_handlers();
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

// An input given at a later tick of a clip.
void apply_input(const TimedInput& input) {
    glutSetWindow(main_window);
    switch (input.kind) {
        case InputKind::menu:
            handle_menu(input.code);
            break;
        case InputKind::key:
            for (int i = 0; i < input.count; ++i) {
                handle_key(static_cast<unsigned char>(input.code), 0, 0);
            }
            break;
        case InputKind::special_key:
            handle_special_key(input.code, 0, 0);
            break;
        case InputKind::steer: {
            const int step = input.count < 0 ? -1 : 1;
            for (int i = 0; i < input.count * step; ++i) {
                handle_mouse_motion(last_mouse_x + step, 0);
            }
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Frames and the picture
// ---------------------------------------------------------------------------

// display() ends its frame with glutSwapBuffers, after which the back buffer
// is undefined, and Xvfb's GLX gives no front buffer to read back. So the
// link routes that one call through __wrap_glutSwapBuffers (CMakeLists.txt),
// which reads the finished frame from the back buffer when asked to.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // RGB, bottom row first
};

bool capture_driver = false;
bool capture_main = false;
Picture driver_picture;
Picture main_picture;

void read_back_buffer(Picture& picture) {
    picture.width = glutGet(GLUT_WINDOW_WIDTH);
    picture.height = glutGet(GLUT_WINDOW_HEIGHT);
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height * RGB_CHANNELS,
                          0);
    GLint read_buffer = GL_BACK;
    GLint pack_alignment = 4;
    glGetIntegerv(GL_READ_BUFFER, &read_buffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack_alignment);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGB, GL_UNSIGNED_BYTE,
                 picture.pixels.data());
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

// The main window with Driver View to its right, centred in height, on black.
void compose_side_by_side(const Picture& main_view, const Picture& driver_view, Picture& both) {
    both.width = main_view.width + driver_view.width;
    both.height = std::max(main_view.height, driver_view.height);
    both.pixels.assign(static_cast<std::size_t>(both.width) * both.height * RGB_CHANNELS, 0);
    auto place = [&both](const Picture& part, int left, int bottom) {
        const std::size_t row_bytes = static_cast<std::size_t>(part.width) * RGB_CHANNELS;
        for (int y = 0; y < part.height; ++y) {
            const std::size_t to =
                (static_cast<std::size_t>(bottom + y) * both.width + left) * RGB_CHANNELS;
            std::copy_n(&part.pixels[y * row_bytes], row_bytes, &both.pixels[to]);
        }
    };
    place(main_view, 0, (both.height - main_view.height) / 2);
    place(driver_view, main_view.width, (both.height - driver_view.height) / 2);
}

const char* window_name(SnapshotWindow window) {
    switch (window) {
        case SnapshotWindow::driver_view:
            return "driver window";
        case SnapshotWindow::both:
            return "both windows";
        case SnapshotWindow::main_view:
            break;
    }
    return "main window";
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
    capture_driver = chosen == driver_window;
    capture_main = chosen == main_window;
    const double frame_ms = draw_frame(chosen);
    capture_driver = false;
    capture_main = false;
    return frame_ms;
}

}  // namespace

// What the linker calls in place of glutSwapBuffers, and the real one.
extern "C" void __real_glutSwapBuffers();
extern "C" void __wrap_glutSwapBuffers() {
    const int window = glutGetWindow();
    if (capture_driver && window == driver_window) {
        read_back_buffer(driver_picture);
    } else if (capture_main && window == main_window) {
        read_back_buffer(main_picture);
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
        const Picture& picture =
            options.window == SnapshotWindow::driver_view ? driver_picture : main_picture;
        std::string error;
        if (!write_png_rgb(output, picture.width, picture.height, picture.pixels, error)) {
            fail("cannot write '" + output + "': " + error);
        }
        std::printf(
            "snapshot: wrote %s: %s window, %d x %d, at tick %ld of %s; this frame took "
            "%.1f ms\n",
            options.output.c_str(),
            options.window == SnapshotWindow::driver_view ? "driver" : "main", picture.width,
            picture.height, options.ticks, options.replay_path.c_str(), frame_ms);
        return 0;
    }
    apply_choices(options);

    // The demo's loop: the inputs due, a frame of each window, then the race
    // moves on. The frames after `ticks` ticks, and every `every` ticks after
    // that, are kept.
    const ClipOptions& clip = options.clip;
    const bool is_clip = clip.frames > 0;
    const long frames = is_clip ? clip.frames : 1;
    const long last_tick = options.ticks + (frames - 1) * clip.every;
    std::vector<TimedInput> inputs = clip.inputs;
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](const TimedInput& a, const TimedInput& b) { return a.tick < b.tick; });
    const bool wants_driver = options.window != SnapshotWindow::main_view;
    const bool wants_main = options.window != SnapshotWindow::driver_view;

    WebpClipWriter writer;
    Picture picture;
    std::string error;
    std::size_t next_input = 0;
    long frame = 0;
    double all_ms = 0;    // drawing every frame of the chosen windows
    double kept_ms = 0;   // the kept ones
    double frame_ms = 0;  // the last of them
    for (long tick = 0;; ++tick) {
        while (next_input < inputs.size() && inputs[next_input].tick == tick) {
            apply_input(inputs[next_input++]);
        }
        const bool keep = tick >= options.ticks && (tick - options.ticks) % clip.every == 0;
        capture_driver = keep && wants_driver;
        capture_main = keep && wants_main;
        const double driver_ms = draw_frame(driver_window);
        const double main_ms = draw_frame(main_window);
        const double chosen_ms = (wants_driver ? driver_ms : 0) + (wants_main ? main_ms : 0);
        all_ms += chosen_ms;
        if (keep) {
            frame_ms = chosen_ms;
            kept_ms += frame_ms;
            if (options.window == SnapshotWindow::both) {
                compose_side_by_side(main_picture, driver_picture, picture);
            } else {
                picture = wants_driver ? driver_picture : main_picture;
            }
        }
        if (keep && is_clip) {
            if (frame == 0 && !writer.start(picture.width, picture.height, clip.lossless, error)) {
                fail("cannot encode the clip: " + error);
            }
            if (!writer.add(picture.pixels, frame_timestamp_ms(clip, frame), error)) {
                fail("cannot encode the clip: " + error);
            }
            ++frame;
            std::fprintf(stderr, "\rsnapshot: frame %ld of %ld (tick %ld)", frame, frames, tick);
            std::fflush(stderr);
        }
        if (tick == last_tick) {
            break;
        }
        simulation_tick();
    }
    capture_driver = false;
    capture_main = false;

    if (!is_clip) {
        if (!write_png_rgb(output, picture.width, picture.height, picture.pixels, error)) {
            fail("cannot write '" + output + "': " + error);
        }
        // The first frame of a window also sets up its context, so the mean
        // over a run with ticks says more about a steady frame.
        std::printf(
            "snapshot: wrote %s: %s, %d x %d, after %ld ticks with seed %u; this "
            "frame took %.1f ms (mean of the window's %ld frames: %.1f ms)\n",
            options.output.c_str(), window_name(options.window), picture.width, picture.height,
            options.ticks, options.seed, frame_ms, options.ticks + 1,
            all_ms / static_cast<double>(options.ticks + 1));
        return 0;
    }
    std::fputs("\n", stderr);
    const long end_ms = frame_timestamp_ms(clip, frames);
    if (!writer.finish(output, end_ms, error)) {
        fail("cannot write '" + output + "': " + error);
    }
    std::printf(
        "snapshot: wrote %s: %ld frames of %s, %d x %d, one every %ld tick%s from tick %ld "
        "with seed %u, %.2f s at %g ticks per second; a frame took %.1f ms to draw on "
        "average\n",
        options.output.c_str(), frames, window_name(options.window), picture.width, picture.height,
        clip.every, clip.every == 1 ? "" : "s", options.ticks, options.seed, end_ms / 1000.0,
        clip.ticks_per_second, kept_ms / static_cast<double>(frames));
    return 0;
}
