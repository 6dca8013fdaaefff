#include "app/replay/race_session.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/command_line.h"
#include "app/display.h"
#include "app/input.h"
#include "app/menu.h"
#include "app/menu_window.h"
#include "app/replay/race_recorder.h"
#include "app/replay/replay_cursor.h"
#include "app/shell_state.h"
#include "app/simulation_tick.h"
#include "gfx/glut_api.h"

namespace {

RaceRecorder recorder;

// The replay, while one runs.
RaceLog replay_log;
std::unique_ptr<ReplayCursor> replay_cursor;
std::string replay_name;

// The special keys that only choose a camera or the driver view's direction.
constexpr int CAMERA_SPECIAL_KEYS[] = {
    GLUT_KEY_F1,     GLUT_KEY_F2,   GLUT_KEY_F3, GLUT_KEY_F4,   GLUT_KEY_F5,   GLUT_KEY_F6,
    GLUT_KEY_F7,     GLUT_KEY_F8,   GLUT_KEY_F9, GLUT_KEY_F10,  GLUT_KEY_F11,  GLUT_KEY_F12,
    GLUT_KEY_INSERT, GLUT_KEY_HOME, GLUT_KEY_UP, GLUT_KEY_DOWN, GLUT_KEY_LEFT, GLUT_KEY_RIGHT,
};

RaceWindow current_window() {
    return glutGetWindow() == driver_window ? RaceWindow::driver : RaceWindow::main;
}

int window_id(RaceWindow window) {
    return window == RaceWindow::driver ? driver_window : main_window;
}

// A window larger than the screen shows nothing more, and drawn at a size
// like 20000 x 20000 it would take gigabytes: a window is kept within the X
// screen and within GL's largest viewport.
void keep_on_screen(int& width, int& height) {
    GLint largest[2] = {MAX_LOG_WINDOW_SIDE, MAX_LOG_WINDOW_SIDE};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    const int most_wide = std::min<int>(glutGet(GLUT_SCREEN_WIDTH), largest[0]);
    const int most_high = std::min<int>(glutGet(GLUT_SCREEN_HEIGHT), largest[1]);
    width = std::max(MIN_LOG_WINDOW_SIDE, std::min(width, std::max(most_wide, 1)));
    height = std::max(MIN_LOG_WINDOW_SIDE, std::min(height, std::max(most_high, 1)));
}

// Windows given a size beyond the screen, until their kept size comes back:
// they draw no frame meanwhile, and a replay waits.
bool oversized[2] = {false, false};

bool& is_oversized(RaceWindow window) {
    return oversized[window == RaceWindow::driver ? 0 : 1];
}

// Frames drawn since the last tick, of both windows.
int frames_this_tick = 0;

// A replay hands the main loop back after this many steps of one tick, so
// that Esc and the windows' own events are seen during a tick of many lines.
constexpr int REPLAY_STEPS_PER_PASS = 256;

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

// ---------------------------------------------------------------------------
// Inputs, live or from the log: into the recording, then to the shell
// ---------------------------------------------------------------------------

void apply_race_input(const RaceEvent& event) {
    recorder.note_input(event);
    glutSetWindow(main_window);
    switch (event.kind) {
        case RaceEventKind::key:
            handle_key(static_cast<unsigned char>(event.code), 0, 0);
            break;
        case RaceEventKind::special:
            handle_special_key(event.code, 0, 0);
            break;
        case RaceEventKind::motion:
            handle_mouse_motion(event.x, event.y);
            break;
        case RaceEventKind::menu:
            handle_menu(event.code);
            break;
        default:
            break;
    }
}

namespace {

RaceEvent input(RaceEventKind kind, int code, int x = 0, int y = 0) {
    RaceEvent event;
    event.kind = kind;
    event.code = code;
    event.x = x;
    event.y = y;
    return event;
}

void draw_frame(RaceWindow window) {
    glutSetWindow(window_id(window));
    display();
    ++frames_this_tick;
    recorder.note_frame(window);
}

void run_tick() {
    simulation_tick();
    frames_this_tick = 0;
    recorder.note_tick();
}

// ---------------------------------------------------------------------------
// Replay
// ---------------------------------------------------------------------------

void finish_replay() {
    std::fprintf(stderr, "dravelle: the replay '%s' ended after tick %lld; the race goes on live\n",
                 replay_name.c_str(), replay_cursor->ticks());
    replay_cursor.reset();
    // The windows draw themselves again.
    for (int window : {driver_window, main_window}) {
        glutPostWindowRedisplay(window);
    }
}

// The window sizes of the recording, as far as this screen holds them; the
// resize comes back as a reshape.
void resize_as_recorded(const RaceEvent& event) {
    glutSetWindow(window_id(event.window));
    int width = event.x;
    int height = event.y;
    keep_on_screen(width, height);
    if (glutGet(GLUT_WINDOW_WIDTH) != width || glutGet(GLUT_WINDOW_HEIGHT) != height) {
        glutReshapeWindow(width, height);
    }
}

// One tick of the log: its inputs and frames, then the tick itself; a tick
// of many lines over several passes of the main loop.
void replay_one_tick() {
    if (is_oversized(RaceWindow::driver) || is_oversized(RaceWindow::main)) {
        return;
    }
    for (int steps = 0; steps < REPLAY_STEPS_PER_PASS; ++steps) {
        const ReplayStep step = replay_cursor->next();
        switch (step.kind) {
            case ReplayStepKind::input:
                if (ends_the_program(*step.event)) {
                    // Where the recording quit, the replay hands over.
                    finish_replay();
                    return;
                }
                if (step.event->kind == RaceEventKind::reshape) {
                    resize_as_recorded(*step.event);
                } else {
                    apply_race_input(*step.event);
                }
                break;
            case ReplayStepKind::frame:
                draw_frame(step.window);
                break;
            case ReplayStepKind::tick:
                run_tick();
                return;
            case ReplayStepKind::end:
                finish_replay();
                return;
        }
    }
}

}  // namespace

bool open_race_files(const DemoOptions& options, unsigned int clock_seed, unsigned int& seed,
                     std::string& error) {
    seed = options.seed_given ? options.seed : clock_seed;
    if (!options.replay_path.empty()) {
        if (!read_race_log_file(options.replay_path, replay_log, error)) {
            return false;
        }
        if (!options.record_path.empty() && same_file(options.replay_path, options.record_path)) {
            error =
                "dravelle: --record and --replay name the same file, '" + options.record_path + "'";
            return false;
        }
        seed = replay_log.seed;
        replay_cursor = std::make_unique<ReplayCursor>(replay_log);
        replay_name = options.replay_path;
    }
    if (!options.record_path.empty() && !recorder.open(options.record_path, seed, error)) {
        return false;
    }
    return true;
}

bool replay_running() {
    return replay_cursor != nullptr;
}

bool acts_during_replay(bool special, int key) {
    if (special) {
        for (int camera_key : CAMERA_SPECIAL_KEYS) {
            if (key == camera_key) {
                return true;
            }
        }
        return false;
    }
    return key == ESC_KEY || (key >= '0' && key <= '9');
}

// ---------------------------------------------------------------------------
// The callbacks
// ---------------------------------------------------------------------------

void race_display() {
    // During a replay the log says which frames are drawn, and the idle
    // callback draws them.
    if (replay_running()) {
        return;
    }
    // A window drawn as often as a tick allows draws again after the tick.
    if (is_oversized(current_window()) || frames_this_tick >= MAX_FRAMES_PER_TICK) {
        glutPostRedisplay();
        return;
    }
    display();
    ++frames_this_tick;
    recorder.note_frame(current_window());
}

void race_reshape(int width, int height) {
    const RaceWindow window = current_window();
    int kept_width = width;
    int kept_height = height;
    keep_on_screen(kept_width, kept_height);
    is_oversized(window) = kept_width != width || kept_height != height;
    if (is_oversized(window)) {
        // Neither drawn nor recorded at that size: it is given one that fits.
        glutReshapeWindow(kept_width, kept_height);
        return;
    }
    RaceEvent event;
    event.kind = RaceEventKind::reshape;
    event.window = window;
    event.x = width;
    event.y = height;
    recorder.note_input(event);
    reshape(width, height);
}

void race_key(unsigned char key, int, int) {
    // Esc while the menu is up closes the menu, and is no input of the race.
    if (key == ESC_KEY && menu_in_use()) {
        close_menu();
        return;
    }
    if (replay_running() && !acts_during_replay(false, key)) {
        return;
    }
    apply_race_input(input(RaceEventKind::key, key));
}

void race_special_key(int key, int, int) {
    if (replay_running() && !acts_during_replay(true, key)) {
        return;
    }
    apply_race_input(input(RaceEventKind::special, key));
}

void race_mouse_motion(int x, int y) {
    if (replay_running()) {
        return;
    }
    apply_race_input(input(RaceEventKind::motion, 0, x, y));
}

void race_menu(int value) {
    if (replay_running() && value != EXIT_CHOICE) {
        return;
    }
    apply_race_input(input(RaceEventKind::menu, value));
}

void race_idle() {
    if (replay_running()) {
        replay_one_tick();
    } else {
        run_tick();
    }
}
