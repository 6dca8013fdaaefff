// What makes a clip rather than a still: how many frames, how many ticks
// apart, how fast they play, and inputs given at later ticks of the race
// (camera cuts, speed and steering changes, a reset, menu toggles).
#pragma once

#include <string>
#include <vector>

// The demo's pace on the development machine with the textures, fog,
// reflections and shadows on (both windows drawn by llvmpipe with two
// threads under Xvfb, as ./run shows it without a display): ticks per second.
constexpr double DEMO_TICKS_PER_SECOND = 33;
// Bounds that only keep a mistyped number from running for hours.
constexpr long MAX_FRAMES = 10000;
constexpr double MAX_TICKS_PER_SECOND = 1000;

// One input to the main window, as its callbacks receive it.
enum class InputKind {
    menu,         // handle_menu(code)
    key,          // handle_key(code), `count` times
    special_key,  // handle_special_key(code)
    steer,        // `count` motion events, negative to the left
};

struct TimedInput {
    long tick;  // given once the race has run this many ticks
    InputKind kind;
    int code;
    int count;
};

struct ClipOptions {
    long frames = 0;  // 0: a still picture
    long every = 1;   // ticks from one frame to the next
    double ticks_per_second = DEMO_TICKS_PER_SECOND;
    bool lossless = false;
    // In the order given; inputs of one tick are given in that order.
    std::vector<TimedInput> inputs;
};

// Reads the value of --at, TICK:ACTION, into one or more inputs (a menu
// feature such as "textures" is several choices). False with `error` set.
bool parse_timed_inputs(const std::string& text, std::vector<TimedInput>& inputs,
                        std::string& error);

// A frame's start, in milliseconds from the clip's start: frame i shows the
// race after i x every ticks, played at ticks_per_second. Rounded, so that
// the delays add up to the clip's true length.
long frame_timestamp_ms(const ClipOptions& clip, long frame);
