// The snapshot tool's command line: which window, how many ticks, which menu
// features, which camera keys and what car2's driver does. Parsing needs no
// display, so it is tested on its own.
#pragma once

#include <string>
#include <vector>

#include "tools/snapshot/clip_options.h"
#include "tools/snapshot/option_values.h"

constexpr unsigned int DEFAULT_SEED = 1;

// Both: the main window with "Driver View" to its right, centred in height.
enum class SnapshotWindow { main_view, driver_view, both };

struct SnapshotOptions {
    SnapshotWindow window = SnapshotWindow::main_view;
    long ticks = 0;
    unsigned int seed = DEFAULT_SEED;
    // Menu values, each at most once, in the menu's own order.
    std::vector<int> menu_choices;
    // Camera keys, pressed in the order given.
    std::vector<KeyStroke> camera_keys;
    int speed_up_presses = 0;   // A
    int slow_down_presses = 0;  // Z
    // Mouse motion events: positive to the right, negative to the left.
    int steer_events = 0;
    // Folder holding the picture files; empty means the current folder.
    std::string pictures_dir;
    // A race recorded by dravelle --record: its seed and inputs replace the
    // menu, speed, steering and seed options, and `ticks` counts its ticks.
    std::string replay_path;
    std::string output;
    // Frames of a clip, and inputs at later ticks.
    ClipOptions clip;
};

enum class ParseStatus { run, help, version, bad_usage };

struct ParsedCommandLine {
    ParseStatus status = ParseStatus::run;
    SnapshotOptions options;
    std::string error;  // what was wrong, for ParseStatus::bad_usage
};

ParsedCommandLine parse_snapshot_options(int argc, const char* const* argv);

extern const char SNAPSHOT_USAGE[];
