// The demo's command line: its own options, around the X options that
// glutInit takes. Parsing needs no display, so --help, --version and every
// usage error are settled before glutInit opens one.
#pragma once

#include <cstdio>
#include <string>

#include "base/exit_status.h"

// What the options ask for. Empty paths mean the option was not given.
struct DemoOptions {
    bool seed_given = false;
    unsigned int seed = 0;
    // Folder holding the picture files; empty means look for them
    // (app/picture_folder.h).
    std::string pictures_dir;
    std::string record_path;
    std::string replay_path;
    // The X options the demo acts on itself (app/x_options.h), and the
    // display glutInit is to open.
    std::string x_display;
    std::string geometry;
    bool iconic = false;
};

enum class CommandLineAction { run, help, version, bad_usage };

struct DemoCommandLine {
    CommandLineAction action = CommandLineAction::run;
    DemoOptions options;
    std::string error;  // one line naming what was wrong, for bad_usage
};

// Reads argv[1..argc-1]. GLUT's X options (-display and -geometry with their
// values; -iconic, -sync, -direct, -indirect, -gldebug) are noted where the
// demo needs them and otherwise passed over, so they may stand anywhere. Options take their value
// as the next argument or after
// '=' (--seed=7). --help and --version win over anything after them.
DemoCommandLine parse_demo_command_line(int argc, const char* const* argv);

// Prints what --help, --version or a usage error asks for: the usage text or
// the version line on `out`, an error and the usage hint as one line on
// `err`. True with `status` set when the program should end there.
bool report_command_line(const DemoCommandLine& parsed, std::FILE* out, std::FILE* err,
                         int& status);

extern const char DEMO_USAGE[];

// Opens the pictures folder `dir` to enter it later, as `folder`; with no
// folder given (empty `dir`), `folder` is -1. False with `error` set when
// there is no such folder.
bool open_pictures_folder(const std::string& dir, int& folder, std::string& error);

// Enters (and closes) what open_pictures_folder opened, so that the pictures
// are read from there; with -1, stays put. False with `error` set when the
// folder cannot be entered.
bool enter_pictures_folder(int folder, const std::string& dir, std::string& error);
