// libFuzzer target: any bytes, read as a race log, must either be read or be
// refused with a line inside the text and a short, printable reason (it is
// printed as it is, whatever the file holds), and never touch memory outside
// the reader's. A log that is read is walked as a replay would walk it, and
// written out again event by event: the copy must read back to the same log.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/replay/race_log_format.h"
#include "app/replay/replay_cursor.h"

namespace {

// Replays may run for ages of ticks; a few thousand steps show the walk.
constexpr int MAX_STEPS = 20000;
// A reason quotes at most a short excerpt of the file: a line, not a page.
constexpr std::size_t MAX_REASON = 200;

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "race log fuzz: %s\n", what);
    std::abort();
}

void walk(const RaceLog& log) {
    const long long last = log.events.empty() ? 0 : log.events.back().tick;
    ReplayCursor cursor(log);
    for (int i = 0; i < MAX_STEPS; ++i) {
        const ReplayStep step = cursor.next();
        if (step.kind == ReplayStepKind::end) {
            if (cursor.ticks() != last) {
                fault("the walk ended away from the last tick");
            }
            return;
        }
        if (step.kind == ReplayStepKind::input &&
            (step.event < log.events.data() ||
             step.event >= log.events.data() + log.events.size())) {
            fault("an input outside the log");
        }
        if (cursor.ticks() > last) {
            fault("the walk ran past the last tick");
        }
    }
}

void round_trip(const RaceLog& log) {
    std::string text = race_log_header(log.seed);
    for (const RaceEvent& event : log.events) {
        char line[MAX_EVENT_LINE];
        text.append(line, format_race_event(event, line));
    }
    RaceLog again;
    RaceLogError error;
    if (!parse_race_log(text.data(), text.size(), again, error)) {
        fault("a log written out again is refused");
    }
    if (again.seed != log.seed || again.events.size() != log.events.size()) {
        fault("a log written out again reads back different");
    }
    for (std::size_t i = 0; i < log.events.size(); ++i) {
        const RaceEvent& a = log.events[i];
        const RaceEvent& b = again.events[i];
        if (a.tick != b.tick || a.kind != b.kind || a.code != b.code || a.x != b.x || a.y != b.y ||
            a.pattern != b.pattern ||
            ((a.kind == RaceEventKind::reshape || a.kind == RaceEventKind::frame) &&
             a.window != b.window)) {
            fault("an event written out again reads back different");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    RaceLog log;
    RaceLogError error;
    if (!parse_race_log(text, size, log, error)) {
        // Lines are counted from 1 and there is at most one per byte, or
        // line 1 for an empty text.
        if (error.line < 1 || static_cast<std::size_t>(error.line) > size + 1 ||
            error.reason.empty()) {
            fault("a refusal names no line of the text");
        }
        if (error.reason.size() > MAX_REASON) {
            fault("a refusal's reason is longer than a line");
        }
        for (char c : error.reason) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (u < 0x20 || u >= 0x7f) {
                fault("a refusal's reason holds an unprintable byte");
            }
        }
        return 0;
    }
    walk(log);
    round_trip(log);
    return 0;
}
