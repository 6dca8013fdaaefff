// Walks a race log in the order the race took it: each tick's inputs and
// frames, then the tick. The caller applies each step; the cursor only says
// what comes next.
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

class ReplayCursor {
public:
    explicit ReplayCursor(const RaceLog& log) : log_(log) {}

    ReplayStep next();

    // Ticks the steps so far have run.
    long long ticks() const { return ticks_; }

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
