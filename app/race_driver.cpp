/*
 * Runs the race as a sequence of inputs, drawn frames and simulation ticks, whether they come live
 * or from a log. Inputs, frames and ticks go through one function apiece, which does the work,
 * tells the recorder and, for frames and ticks, updates shared counters and calls an optional
 * hook. run_race_steps pulls steps from a source and passes them on, letting the run object hold
 * back a frame or tick. Frame counts cover the time since the last tick, so a tick resets them.
 */
#include "app/race_driver.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <utility>

#include "app/display.h"
#include "app/input.h"
#include "app/menu.h"
#include "app/replay/race_recorder.h"
#include "app/shell_state.h"
#include "app/simulation_tick.h"
#include "gfx/glut_api.h"
#include "sim/car_state.h"

namespace {

RaceHooks hooks;
RaceRecorder recorder;

// Ticks run, live or replayed.
long long ticks_run = 0;
// Frames drawn since the last tick, of both windows, and whether each window
// (driver, main) has drawn one.
int frames_since_tick = 0;
bool drew_since[2] = {false, false};

int index_of(RaceWindow window) {
    return window == RaceWindow::driver ? 0 : 1;
}

}  // namespace

void set_race_hooks(RaceHooks new_hooks) {
    hooks = std::move(new_hooks);
}

// Reports whichever GLUT window is current, so the window that was drawn must still be current at
// the call.
void race_frame_finished() {
    if (hooks.frame_finished) {
        hooks.frame_finished(current_race_window());
    }
}

int window_id(RaceWindow window) {
    return window == RaceWindow::driver ? driver_window : main_window;
}

RaceWindow current_race_window() {
    // Any window other than the driver's counts as main.
    return glutGetWindow() == driver_window ? RaceWindow::driver : RaceWindow::main;
}

// ---------------------------------------------------------------------------
// Inputs, live or from a log: into the recording, then to the shell
// ---------------------------------------------------------------------------

static_assert(ALL_OFF_CHOICE == MAX_LOG_MENU_VALUE, "race files hold every menu value");

// run_race_steps stops on these events instead of passing them to the run. Applied through
// apply_race_input, the exit choice would reach end_program in handle_menu.
bool ends_the_program(const RaceEvent& event) {
    return (event.kind == RaceEventKind::key && event.code == ESC_KEY) ||
           (event.kind == RaceEventKind::menu && event.code == EXIT_CHOICE);
}

void apply_race_input(const RaceEvent& event) {
    // Recorded before it is handled, so an input that ends the program is already in the
    // recording.
    recorder.note_input(event);
    // The handlers run with the main window current, whichever window was drawn last.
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

// ---------------------------------------------------------------------------
// Frames and ticks
// ---------------------------------------------------------------------------

double draw_race_frame(RaceWindow window) {
    using Clock = std::chrono::steady_clock;
    glutSetWindow(window_id(window));
    // The first glFinish drains earlier GL work so that it is not charged to this frame, and the
    // second waits for the frame's own work. Without them the time covers little more than issuing
    // the commands.
    if (hooks.finish_frames) {
        glFinish();
    }
    const Clock::time_point start = Clock::now();
    if (hooks.draw != nullptr) {
        hooks.draw();
    } else {
        display();
    }
    if (hooks.finish_frames) {
        glFinish();
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // Counted before the frame_drawn hook runs, so the hook sees this frame in frames_this_tick
    // and drew_since_tick.
    ++frames_since_tick;
    drew_since[index_of(window)] = true;
    recorder.note_frame(window);
    if (hooks.frame_drawn) {
        hooks.frame_drawn(window, ms);
    }
    return ms;
}

// Draws an extra frame in the current window without letting it affect the race: both cars and
// theta1 are put back afterwards, text printed to stdout is discarded, and neither the counters
// here nor the recorder are told of it.
void draw_watching_frame() {
    const CarState drawn_car1 = car1;
    const CarState drawn_car2 = car2;
    const float drawn_theta1 = theta1;
    // Text already buffered must go out before the descriptor is switched, or it would be lost to
    // /dev/null. The flush after display() is the counterpart: it empties the frame's text into
    // /dev/null before the real stdout returns.
    std::fflush(stdout);
    const int kept_stdout = dup(STDOUT_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // If dup or open fails, the frame is still drawn, with its output visible.
    const bool muted = kept_stdout >= 0 && nowhere >= 0 && dup2(nowhere, STDOUT_FILENO) >= 0;
    display();
    std::fflush(stdout);
    if (muted) {
        dup2(kept_stdout, STDOUT_FILENO);
    }
    for (int fd : {kept_stdout, nowhere}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    car1 = drawn_car1;
    car2 = drawn_car2;
    theta1 = drawn_theta1;
}

void run_race_tick() {
    simulation_tick();
    // Reset after the simulation step but before the recorder and the hook, so tick_done sees zero
    // frames. ticks_run is raised first as well: the first tick reports 1.
    frames_since_tick = 0;
    drew_since[0] = drew_since[1] = false;
    recorder.note_tick();
    ++ticks_run;
    if (hooks.tick_done) {
        hooks.tick_done(ticks_run);
    }
}

int frames_this_tick() {
    return frames_since_tick;
}

bool drew_since_tick(RaceWindow window) {
    return drew_since[index_of(window)];
}

long long race_ticks_run() {
    return ticks_run;
}

RaceRecorder& race_recorder() {
    return recorder;
}

// ---------------------------------------------------------------------------
// Runs of steps
// ---------------------------------------------------------------------------

ReplayStep ScheduledSteps::next() {
    ReplayStep step;
    // With a count of 2 the steps run frame, frame, tick, and then repeat; with a count of 0 every
    // step is a tick. This source hands out no inputs and no end.
    if (drawn_ < frames_.count) {
        step.kind = ReplayStepKind::frame;
        step.window = frames_.windows[drawn_++];
        return step;
    }
    drawn_ = 0;
    ++ticks_;
    step.kind = ReplayStepKind::tick;
    return step;
}

// A max_steps of 0 or less means no limit. Inputs use up steps too, and an input step must carry
// an event, since it is dereferenced unchecked.
RunStop run_race_steps(RaceSteps& steps, RaceRun& run, int max_steps, bool one_tick) {
    for (int taken = 0; max_steps <= 0 || taken < max_steps; ++taken) {
        const ReplayStep step = steps.next();
        const bool quit = step.kind == ReplayStepKind::input && ends_the_program(*step.event);
        if (step.kind == ReplayStepKind::input && !quit) {
            run.input(*step.event);
            continue;
        }
        // A tick step counts its tick as it is handed out.
        const long long tick =
            step.kind == ReplayStepKind::tick ? steps.ticks() - 1 : steps.ticks();
        // begun_ lives in the run, so frames_begin is called once for a tick even when max_steps
        // splits its frames over several calls.
        if (run.begun_ != tick) {
            run.begun_ = tick;
            run.frames_begin(tick);
        }
        switch (step.kind) {
            case ReplayStepKind::frame:
                if (!run.frame_wanted(step.window, tick)) {
                    return RunStop::held;
                }
                draw_race_frame(step.window);
                break;
            case ReplayStepKind::tick:
                if (!run.tick_wanted(tick)) {
                    return RunStop::held;
                }
                run_race_tick();
                if (one_tick) {
                    return RunStop::ticked;
                }
                break;
            // Only an input that ends the program gets here; other inputs were applied above.
            case ReplayStepKind::input:
            case ReplayStepKind::end:
                run.ended(tick, quit);
                return RunStop::ended;
        }
    }
    return RunStop::steps_used;
}
