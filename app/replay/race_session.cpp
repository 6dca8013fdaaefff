#include "app/replay/race_session.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/camera_keys.h"
#include "app/command_line.h"
#include "app/display.h"
#include "app/input.h"
#include "app/menu.h"
#include "app/menu_window.h"
#include "app/race_driver.h"
#include "app/replay/race_recorder.h"
#include "app/replay/replay_cursor.h"
#include "app/shell_state.h"
#include "gfx/glut_api.h"

namespace {

// The replay, while one runs; once stopped where its recording quit, it
// keeps the race where it was.
RaceLog replay_log;
std::unique_ptr<ReplayCursor> replay_cursor;
std::string replay_name;
bool replay_stopped = false;

// The pause, live or during a replay, and the replay's pace: index into
// REPLAY_PACES, whose 0 is as fast as the frames are drawn, as live.
bool paused = false;
constexpr int REPLAY_PACES[] = {0, 32, 16, 8, 4, 2, 1};  // ticks a second
constexpr int SLOWEST_PACE = sizeof REPLAY_PACES / sizeof REPLAY_PACES[0] - 1;
int pace = 0;
// A step of a replay whose tick takes more than one pass of the main loop.
bool step_under_way = false;
// A paced replay's timer, left to lapse when the pace or the pause changes.
int pace_timer = 0;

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

// A replay hands the main loop back after this many steps of one tick, so
// that Esc and the windows' own events are seen during a tick of many lines.
constexpr int REPLAY_STEPS_PER_PASS = 256;

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

RaceEvent input(RaceEventKind kind, int code, int x = 0, int y = 0) {
    RaceEvent event;
    event.kind = kind;
    event.code = code;
    event.x = x;
    event.y = y;
    return event;
}

void redraw_both_windows() {
    for (int window : {driver_window, main_window}) {
        glutPostWindowRedisplay(window);
    }
}

// ---------------------------------------------------------------------------
// Replay
// ---------------------------------------------------------------------------

void race_timer(int timer);

// How the race moves on: a tick at every idle call, a paced replay's tick at
// every timer call, or none (paused, or a replay stopped). Only a race that
// ticks at every idle call has each frame ask for the next; otherwise the
// windows draw when something changes and the main loop sleeps between.
void schedule_race() {
    const bool ticking = !paused && !replay_stopped;
    const bool paced = replay_cursor != nullptr && REPLAY_PACES[pace] > 0;
    continuous_redraw = ticking && !paced ? 1 : 0;
    glutIdleFunc(continuous_redraw || step_under_way ? race_idle : nullptr);
    ++pace_timer;
    if (ticking && paced) {
        glutTimerFunc(1000 / REPLAY_PACES[pace], race_timer, pace_timer);
    }
    redraw_both_windows();
}

void finish_replay() {
    std::fprintf(stderr, "dravelle: the replay '%s' ended after tick %lld; the race goes on live\n",
                 replay_name.c_str(), replay_cursor->ticks());
    replay_cursor.reset();
    // The windows draw themselves again.
    schedule_race();
}

// Where the recording quit (Esc, Exit Program), the replay stops just
// before: the race stays as it was then, to be watched from any camera.
void stop_replay() {
    std::fprintf(stderr,
                 "dravelle: the replay '%s' ended after tick %lld, where its recording quit; the "
                 "race stops there (Esc quits)\n",
                 replay_name.c_str(), replay_cursor->ticks());
    replay_stopped = true;
    schedule_race();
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

// The log's steps as the demo takes them: the recorded window sizes given
// again, and where the log ends the race goes on live or, where its
// recording quit, stops.
class DemoReplay : public RaceRun {
public:
    void input(const RaceEvent& event) override {
        if (event.kind == RaceEventKind::reshape) {
            resize_as_recorded(event);
        } else {
            apply_race_input(event);
        }
    }
    void ended(long long, bool quit) override {
        if (quit) {
            stop_replay();
        } else {
            finish_replay();
        }
    }
};
DemoReplay demo_replay;

// One tick of the log: its inputs and frames, then the tick itself; a tick
// of many lines over several passes of the main loop. True once the tick has
// run or the replay has ended.
bool replay_one_tick() {
    if (is_oversized(RaceWindow::driver) || is_oversized(RaceWindow::main)) {
        return false;
    }
    return run_race_steps(*replay_cursor, demo_replay, REPLAY_STEPS_PER_PASS, true) !=
           RunStop::steps_used;
}

void race_timer(int timer) {
    if (timer != pace_timer || replay_cursor == nullptr || paused || replay_stopped) {
        return;  // the pace or the pause has changed since
    }
    // The rest of a long tick follows at once.
    const bool ticked = replay_one_tick();
    if (timer == pace_timer && replay_cursor != nullptr && !replay_stopped) {
        glutTimerFunc(ticked ? 1000 / REPLAY_PACES[pace] : 0, race_timer, timer);
    }
}

// ---------------------------------------------------------------------------
// Pause, step and pace: keys of the watcher, not inputs of the race
// ---------------------------------------------------------------------------

void toggle_pause() {
    paused = !paused;
    std::fprintf(
        stderr,
        paused ? "dravelle: paused after tick %lld\n" : "dravelle: going on after tick %lld\n",
        race_ticks_run());
    schedule_race();
}

void step_one_tick() {
    if (replay_cursor == nullptr) {
        run_race_tick();
    } else if (!replay_one_tick()) {
        // The idle calls go on with it.
        step_under_way = true;
        schedule_race();
        return;
    }
    redraw_both_windows();
}

void go_on_with_step() {
    if (replay_cursor == nullptr || replay_one_tick()) {
        step_under_way = false;
        schedule_race();
    }
}

void change_pace(int by) {
    const int changed = std::min(std::max(pace + by, 0), SLOWEST_PACE);
    if (changed == pace) {
        return;
    }
    pace = changed;
    if (REPLAY_PACES[pace] > 0) {
        std::fprintf(stderr, "dravelle: the replay plays at %d tick%s a second\n",
                     REPLAY_PACES[pace], REPLAY_PACES[pace] == 1 ? "" : "s");
    } else {
        std::fprintf(stderr, "dravelle: the replay plays as fast as it is drawn\n");
    }
    schedule_race();
}

// Whether `key` is one of these; if so, it has acted.
bool watcher_key(unsigned char key) {
    switch (key) {
        case PAUSE_KEY:
        case PAUSE_KEY_UPPER:
        case PAUSE_KEY_SPACE:
            if (!replay_stopped) {
                toggle_pause();
            }
            return true;
        case STEP_KEY:
            if (paused && !replay_stopped && !step_under_way) {
                step_one_tick();
            }
            return true;
        case SLOWER_KEY:
        case FASTER_KEY:
            if (replay_cursor != nullptr && !replay_stopped) {
                change_pace(key == SLOWER_KEY ? 1 : -1);
            }
            return true;
        default:
            return false;
    }
}

// An input taken while the windows draw only on demand shows at once.
void show_input() {
    if (!continuous_redraw) {
        redraw_both_windows();
    }
}

}  // namespace

bool open_replay_file(const DemoOptions& options, unsigned int clock_seed, unsigned int& seed,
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
    return true;
}

bool open_record_file(const DemoOptions& options, unsigned int seed, std::string& error) {
    return options.record_path.empty() || race_recorder().open(options.record_path, seed, error);
}

bool replay_running() {
    return replay_cursor != nullptr;
}

bool acts_during_replay(bool special, int key) {
    return (!special && key == ESC_KEY) || find_camera_key(special, key) != nullptr;
}

// ---------------------------------------------------------------------------
// The callbacks
// ---------------------------------------------------------------------------

void race_display() {
    // During a replay the log says which frames are drawn, and the idle
    // callback draws them.
    if (replay_running()) {
        if (!continuous_redraw) {
            draw_watching_frame();
        }
        return;
    }
    // While paused, a window draws one frame of the race since the last
    // tick, as it would have running; any more only show the race without
    // moving it on.
    const RaceWindow window = current_race_window();
    if (!continuous_redraw && drew_since_tick(window)) {
        draw_watching_frame();
        return;
    }
    // A window drawn as often as a tick allows draws again after the tick.
    if (is_oversized(window) || frames_this_tick() >= MAX_FRAMES_PER_TICK) {
        glutPostRedisplay();
        return;
    }
    draw_race_frame(window);
}

void race_reshape(int width, int height) {
    const RaceWindow window = current_race_window();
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
    race_recorder().note_input(event);
    reshape(width, height);
}

void race_key(unsigned char key, int, int) {
    // Esc while the menu is up closes the menu, and is no input of the race.
    if (key == ESC_KEY && menu_in_use()) {
        close_menu();
        return;
    }
    if (watcher_key(key) || (replay_running() && !acts_during_replay(false, key))) {
        return;
    }
    apply_race_input(input(RaceEventKind::key, key));
    show_input();
}

void race_special_key(int key, int, int) {
    if (replay_running() && !acts_during_replay(true, key)) {
        return;
    }
    apply_race_input(input(RaceEventKind::special, key));
    show_input();
}

void race_mouse_motion(int x, int y) {
    if (replay_running()) {
        return;
    }
    apply_race_input(input(RaceEventKind::motion, 0, x, y));
    show_input();
}

void race_menu(int value) {
    if (replay_running() && value != EXIT_CHOICE) {
        return;
    }
    apply_race_input(input(RaceEventKind::menu, value));
    show_input();
}

void race_idle() {
    if (step_under_way) {
        go_on_with_step();
    } else if (replay_running()) {
        replay_one_tick();
    } else {
        run_race_tick();
    }
}

void race_step() {
    race_idle();
    glutMainLoopEvent();
}
