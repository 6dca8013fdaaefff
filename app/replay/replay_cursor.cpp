/*
 * Turns a race log into single steps on demand, keeping its place between calls so that a caller
 * can break off within a tick and resume there.
 */
#include "app/replay/replay_cursor.h"

ReplayStep ReplayCursor::next() {
    ReplayStep step;
    // The lines of this tick, in order.
    while (index_ < log_.events.size() && log_.events[index_].tick == ticks_) {
        const RaceEvent& event = log_.events[index_++];
        switch (event.kind) {
            case RaceEventKind::frames:
                pattern_ = event.pattern;
                break;
            case RaceEventKind::tick:
                break;  // the count this tick already has
            case RaceEventKind::frame:
                // Even one such line makes this tick skip the pattern's frames.
                spelt_out_ = true;
                step.kind = ReplayStepKind::frame;
                step.window = event.window;
                return step;
            default:
                step.kind = ReplayStepKind::input;
                // Points into the log, whose events must stay in place while the step is used.
                step.event = &event;
                return step;
        }
    }
    // Tested before the pattern, so the last tick gets no pattern frames: with a last line at tick
    // 5, five ticks run, then every call returns the end.
    if (index_ == log_.events.size()) {
        step.kind = ReplayStepKind::end;
        return step;
    }
    // A later line follows: this tick's frames, then the tick.
    if (!spelt_out_ && pattern_drawn_ < pattern_.count) {
        step.kind = ReplayStepKind::frame;
        step.window = pattern_.windows[pattern_drawn_++];
        return step;
    }
    // The pattern itself carries over to later ticks.
    spelt_out_ = false;
    pattern_drawn_ = 0;
    ++ticks_;
    step.kind = ReplayStepKind::tick;
    return step;
}
