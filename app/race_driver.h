// The race driver: the one place where the race moves on. Its step is the
// race's own order: the inputs due at this tick, a frame of each window, then
// the tick. The demo (live, through GLUT's main loop, and replaying a race),
// snapshot, bench, the soak and the window tests all draw the race's frames
// and run its ticks here; what each of them does besides goes through the
// hooks and a run's choices, not through a loop of its own.
#pragma once

#include <functional>

#include "app/replay/race_log_format.h"
#include "app/replay/replay_cursor.h"

class RaceRecorder;

// ---------------------------------------------------------------------------
// Hooks
// ---------------------------------------------------------------------------

struct RaceHooks {
    // What a frame draws: the program's display() when null (the benchmark's
    // floor draws less, its reload design more).
    void (*draw)() = nullptr;
    // A frame of `window` is finished and about to be swapped: the back
    // buffer holds it (after the swap it is undefined).
    std::function<void(RaceWindow window)> frame_finished;
    // A frame of `window` has been drawn and swapped, in `ms` milliseconds.
    std::function<void(RaceWindow window, double ms)> frame_drawn;
    // A tick has run; `ticks` counts every tick run so far.
    std::function<void(long long ticks)> tick_done;
    // glFinish before and after each frame, so that its time is the time its
    // drawing takes, not only the time to hand the drawing to the GL.
    bool finish_frames = false;
};

// Replaces the hooks in force (none at start).
void set_race_hooks(RaceHooks hooks);

// Called by swap_buffers (app/glut_seam.h) just before the swap: the
// frame_finished hook for the current window.
void race_frame_finished();

// ---------------------------------------------------------------------------
// The step's parts
// ---------------------------------------------------------------------------

int window_id(RaceWindow window);
// The window GLUT has current.
RaceWindow current_race_window();

// Esc and "Exit Program": where a recording ended the program.
bool ends_the_program(const RaceEvent& event);

// Hands a key, special key, motion or menu input to its callback in the main
// window, as GLUT would, and into the recording if one runs.
void apply_race_input(const RaceEvent& event);

// One frame of the race in `window` (made current), through the hooks, and
// into the recording; returns how long it took, in milliseconds.
double draw_race_frame(RaceWindow window);

// A frame no recording holds, drawn while the race stands (paused, a replay
// paced or stopped) so that a camera change or an uncovered window shows in
// the current window: the race state a frame moves on (car1's swerve and
// placement, the corners) is put back, and its debug lines go nowhere, so the
// race and its replay stay as they were.
void draw_watching_frame();

// One tick of the race, through the hooks, and into the recording.
void run_race_tick();

// Frames drawn since the last tick, of both windows, and whether `window`
// has drawn one.
int frames_this_tick();
bool drew_since_tick(RaceWindow window);
// Ticks run since the start.
long long race_ticks_run();

// What --record writes to; it notes each input, frame and tick the driver
// takes while it is open.
RaceRecorder& race_recorder();

// ---------------------------------------------------------------------------
// Runs of steps: a recorded race, or a fixed schedule
// ---------------------------------------------------------------------------

// Steps without a log: at every tick the frames of `frames`, then the tick.
// By default the demo's steady steps once both windows show, a frame of each
// window, Driver View first. They never end.
class ScheduledSteps : public RaceSteps {
public:
    explicit ScheduledSteps(FramePattern frames = STEADY_FRAMES) : frames_(frames) {}
    ReplayStep next() override;
    long long ticks() const override { return ticks_; }

private:
    const FramePattern frames_;
    long long ticks_ = 0;
    int drawn_ = 0;  // frames of this tick handed out
};

enum class RunStop {
    ticked,      // a tick ran (one_tick)
    held,        // frame_wanted or tick_wanted said no
    ended,       // the race ended
    steps_used,  // max_steps steps were taken
};

class RaceRun;

// The race's one loop: takes steps from `steps` and does them, each input,
// frame and tick in turn, through `run`, until `run` holds it, the race
// ends, `max_steps` steps have been taken (when positive) or, with
// `one_tick`, a tick has run.
RunStop run_race_steps(RaceSteps& steps, RaceRun& run, int max_steps = 0, bool one_tick = false);

// What a run of steps does where programs differ; run_race_steps calls it.
// The defaults take every step as it comes.
class RaceRun {
public:
    virtual ~RaceRun() = default;
    // Before the first frame of `tick`, after its inputs (or before its
    // tick, when it draws no frame, or before the race's end).
    virtual void frames_begin(long long /*tick*/) {}
    // An input of the race that does not end it.
    virtual void input(const RaceEvent& event) { apply_race_input(event); }
    // Before a frame of `window` in `tick`: false holds the run there.
    virtual bool frame_wanted(RaceWindow /*window*/, long long /*tick*/) { return true; }
    // The frames of `tick` are drawn: false holds the run before its tick.
    virtual bool tick_wanted(long long /*tick*/) { return true; }
    // The race has ended in `tick`: its steps ran out, or (`quit`) its
    // recording quit there.
    virtual void ended(long long /*tick*/, bool /*quit*/) {}

private:
    friend RunStop run_race_steps(RaceSteps&, RaceRun&, int, bool);
    long long begun_ = -1;  // the tick whose frames_begin has been called
};
