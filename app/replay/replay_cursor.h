// The steps of a race, in the order the race takes them: each tick's inputs
// and frames, then the tick. A race log is walked by a cursor; the race
// driver (app/race_driver.h) takes the steps.
#pragma once

#include <cstddef>

#include "app/replay/race_log_format.h"

enum class ReplayStepKind {
    input,  // apply `event`
    frame,  // draw `window`
    tick,   // run one tick
    end,    // the log is used up: the race goes on live from here
};

struct ReplayStep {
    ReplayStepKind kind = ReplayStepKind::end;
    const RaceEvent* event = nullptr;      // input
    RaceWindow window = RaceWindow::main;  // frame
};

// Where the steps come from; the caller applies each step, a source only
// says what comes next.
class RaceSteps {
public:
    virtual ~RaceSteps() = default;
    virtual ReplayStep next() = 0;
    // Ticks the steps so far have run (a tick step counts as it is handed out).
    virtual long long ticks() const = 0;
};

// A race log's steps, as the race took them.
class ReplayCursor : public RaceSteps {
public:
    explicit ReplayCursor(const RaceLog& log) : log_(log) {}

    ReplayStep next() override;
    long long ticks() const override { return ticks_; }

private:
    const RaceLog& log_;
    std::size_t index_ = 0;
    long long ticks_ = 0;
    FramePattern pattern_ = STEADY_FRAMES;
    // Within the current tick: whether it has frame lines of its own, and how
    // many of the pattern's frames have been handed out.
    bool spelt_out_ = false;
    unsigned char pattern_drawn_ = 0;
};
