// The text of a race recording: what --record writes and --replay reads.
// No GL and no GLUT here, so the reader is tested and fuzzed on its own.
//
//   dravelle-replay 1          format and version
//   seed 1766590212            the random seed
//   TICK EVENT [ARG...]        one event a line, TICK the ticks run before it
//
// Events: key CODE, special CODE, motion X Y, menu VALUE,
// reshape driver|main WIDTH HEIGHT, frame driver|main, frames [driver|main]...,
// tick. Lines starting with '#' are comments.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr char RACE_LOG_FORMAT[] = "dravelle-replay";
constexpr int RACE_LOG_VERSION = 1;

// Past these, a number in a race log is refused: no recording reaches them.
constexpr long long MAX_LOG_TICK = 999999999999999LL;  // 15 digits
constexpr int MAX_LOG_COORDINATE = 1000000;            // motion, either way
// A window is at least a pixel on a side, and no screen or GL viewport a
// recording was made on is larger than 16384 (the largest viewport Mesa's
// drivers draw, and the X screens of today's largest monitors side by side).
// A replay keeps a window within the screen it runs on as well.
constexpr int MIN_LOG_WINDOW_SIDE = 1;
constexpr int MAX_LOG_WINDOW_SIDE = 16384;
// GLUT draws a window at most once a pass of its main loop, and the demo
// runs one tick a pass, so a tick draws each window at most once; the demo
// and a log allow twice that, no more, so a replay's tick stays short.
constexpr int MAX_FRAMES_PER_TICK = 4;
constexpr int MAX_LOG_KEY_CODE = 255;
// Menu values: the entries 1 to 12, 0 for a separator.
constexpr int MAX_LOG_MENU_VALUE = 12;
// A larger file is refused before it is read: an hour's recording is a few
// hundred kilobytes.
constexpr std::size_t MAX_LOG_BYTES = 64u << 20;

enum class RaceWindow : unsigned char { driver, main };

enum class RaceEventKind : unsigned char {
    key,      // handle_key(code)
    special,  // handle_special_key(code)
    motion,   // handle_mouse_motion(x, y)
    menu,     // handle_menu(code)
    reshape,  // `window` was given the size x by y
    frame,    // `window` drew one frame; a tick with these draws just these
    frames,   // every tick from here on without frame lines draws `pattern`
    tick,     // the race has run `tick` ticks
};

// The windows drawn between two ticks, in order, each at most once.
struct FramePattern {
    unsigned char count = 0;
    RaceWindow windows[2] = {RaceWindow::driver, RaceWindow::main};

    bool operator==(const FramePattern& other) const;
    bool operator!=(const FramePattern& other) const { return !(*this == other); }
};

// Both windows once, driver first: the demo's steady loop. A log starts with
// this pattern until a frames line says otherwise.
constexpr FramePattern STEADY_FRAMES = {2, {RaceWindow::driver, RaceWindow::main}};

struct RaceEvent {
    long long tick = 0;  // ticks run before the event was taken
    RaceEventKind kind = RaceEventKind::tick;
    RaceWindow window = RaceWindow::main;  // reshape, frame
    FramePattern pattern;                  // frames
    int code = 0;                          // key, special, menu
    int x = 0, y = 0;                      // motion; reshape: width and height
};

struct RaceLog {
    unsigned int seed = 0;
    std::vector<RaceEvent> events;
};

struct RaceLogError {
    int line = 0;
    std::string reason;
};

// Reads a whole log. False with `error` naming the first bad line (counted
// from 1) and why.
bool parse_race_log(const char* text, std::size_t size, RaceLog& log, RaceLogError& error);

// The two lines every log starts with.
std::string race_log_header(unsigned int seed);

// Longest line format_race_event writes, its newline included.
constexpr std::size_t MAX_EVENT_LINE = 64;

// Writes `event` as one line, newline included, into `out`, which holds at
// least MAX_EVENT_LINE bytes; returns its length.
std::size_t format_race_event(const RaceEvent& event, char* out);

// Reads and checks the log in `path`. False with `error` set to the line to
// print: "PATH:LINE: reason" for a malformed log, a line naming the file when
// it cannot be read.
bool read_race_log_file(const std::string& path, RaceLog& log, std::string& error);
