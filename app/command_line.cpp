/*
 * Turns argv into a DemoCommandLine, reports the outcomes that end the program, and handles the
 * pictures folder in two stages. The parser stops at the first error, or at a request for help or
 * the version, and returns; otherwise it collects the options and leaves the action at run. The
 * reporter then prints what is due and tells the caller whether to end. The folder is opened first
 * and entered later, so that other relative paths can still be resolved from the starting
 * directory in between.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "app/x_options.h"
#include "base/option_reader.h"
#include "base/version.h"

// The one description of the command line: --help prints it, and a test
// holds the manual page (packaging/dravelle.6) to every option in it.
const char DEMO_USAGE[] =
    "Usage: dravelle [OPTION...]\n"
    "\n"
    "Two cars race round an oval track inside a small stadium. The blue car\n"
    "drives itself; you drive the red one: A and Z raise and lower its speed,\n"
    "dragging the mouse steers it, R resets the race, the digit keys, F1 to\n"
    "F12, Insert and Home choose the camera, the arrow keys turn the Driver\n"
    "View, the right button opens the menu and Esc quits (or closes the\n"
    "menu). P or Space pauses the race and starts it again; while it is\n"
    "paused, . (full stop) runs one tick. During a replay [ and ] play it\n"
    "slower and faster.\n"
    "\n"
    "Options:\n"
    "  --seed N        seed the random numbers with N (0 to 4294967295)\n"
    "                  instead of the time, so the same inputs give the same\n"
    "                  race\n"
    "  --pictures DIR  read the picture files from DIR instead of looking for\n"
    "                  them in the working folder, then in the build's\n"
    "                  pictures beside the program, then in the installed ones\n"
    "  --record FILE   write the race to FILE as it goes: the seed, every key,\n"
    "                  mouse motion, menu choice and window size, each with\n"
    "                  the tick it came before, and the frames drawn between\n"
    "                  ticks. FILE is on disk at every tick; a write that\n"
    "                  fails ends the recording on its last whole line\n"
    "  --replay FILE   play back a race recorded with --record, exactly: the\n"
    "                  same seed, every input at its tick, every frame as\n"
    "                  drawn. Only Esc and Exit Program, the camera keys (the\n"
    "                  digits, F1 to F12, Insert, Home and the arrow keys),\n"
    "                  pause, step and pace act during it. Where the\n"
    "                  recording quit (Esc or Exit Program) the replay stops\n"
    "                  just before, and the race stays there; where the file\n"
    "                  simply ends, the race goes on live. With --record too,\n"
    "                  the new recording holds the replayed race and what\n"
    "                  follows. Windows keep within the screen\n"
    "  --help          show this text and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "An option's value may also follow an equals sign: --seed=42.\n"
    "\n"
    "X options, anywhere on the line:\n"
    "  -display DISPLAY   open the windows on DISPLAY instead of $DISPLAY\n"
    "  -geometry WxH+X+Y  size and place the main window: W x H pixels, its\n"
    "                     top-left corner at X, Y (a minus sign before X or Y\n"
    "                     counts from the right or bottom edge); either half\n"
    "                     alone keeps the other from the start's 600x400+0+0;\n"
    "                     sides and offsets are at most 32767, the most X\n"
    "                     can place. Driver View keeps its own\n"
    "  -iconic            ask the window manager to start both windows\n"
    "                     iconified (with none, they show as usual)\n"
    "  -sync              make X calls synchronous (for debugging)\n"
    "  -direct            insist on a direct rendering context (without one,\n"
    "                     end with status 1)\n"
    "  -indirect          ask for an indirect rendering context (a server that\n"
    "                     offers none ends the demo with status 1)\n"
    "  -gldebug           check for OpenGL errors at each pass of GLUT's main\n"
    "                     loop and print them\n"
    "\n"
    "Exit status: 0 after Esc or Exit Program, 1 when the X display cannot be\n"
    "opened, a picture file cannot be read or a window or the X display is\n"
    "lost, 2 for a bad command line, a folder or file named on it that cannot\n"
    "be used (not a regular file, or a recording another dravelle holds), or\n"
    "a malformed replay file (refused as FILE:LINE: reason).\n";

namespace {

// These options must be known to take a value, so that the argument after them is consumed with
// them and not refused as an unexpected one.
const char* const GLUT_VALUE_OPTIONS[] = {"-display", "-geometry"};
const char* const GLUT_FLAG_OPTIONS[] = {"-iconic", "-sync", "-direct", "-indirect", "-gldebug"};

// N is deduced from the array, so a name can be added to a table without keeping a count in step.
template <std::size_t N>
bool is_one_of(const std::string& name, const char* const (&names)[N]) {
    for (const char* candidate : names) {
        if (name == candidate) {
            return true;
        }
    }
    return false;
}

// A whole decimal number from 0 to UINT_MAX and nothing else: no sign, no
// spaces, no trailing text. Leading zeros are taken, however many.
bool parse_seed(const std::string& text, unsigned int& seed) {
    // This test must come first: for an empty text, size() - 1 below would wrap round to a huge
    // number.
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    // Skips leading zeros but keeps at least one digit. For "007" the index is 2, leaving "7"; for
    // "000" the search finds nothing and the minimum picks the last character, leaving "0".
    const std::size_t first_digit = std::min(text.find_first_not_of('0'), text.size() - 1);
    // UINT_MAX, 4294967295, has ten digits, so anything longer is too large. Ten digits fit an
    // unsigned long long, so 9999999999 is converted intact and refused by the comparison below.
    if (text.size() - first_digit > 10) {
        return false;
    }
    // strtoull sets errno on failure but does not clear it on success, so a value left by an
    // earlier call would look like an error.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str() + first_digit, nullptr, 10);
    if (errno != 0 || value > UINT_MAX) {
        return false;
    }
    // The seed is written only once the text has passed every check; on failure the caller's value
    // is untouched.
    seed = static_cast<unsigned int>(value);
    return true;
}

// Starts from a fresh result, so options read before the error are not passed on with it.
DemoCommandLine bad_usage(const std::string& error) {
    DemoCommandLine parsed;
    parsed.action = CommandLineAction::bad_usage;
    parsed.error = error;
    return parsed;
}

// The options that take a value, and where the value goes.
struct ValueOption {
    const char* name;
    // A pointer to member names the field without needing a DemoOptions object, which lets the
    // table be constant; the parser joins it to its own options later.
    std::string DemoOptions::*slot;
};

// A new path option needs a row here and a field in DemoOptions; the parser's loop and its
// duplicate check size themselves from this table.
constexpr ValueOption VALUE_OPTIONS[] = {
    {"--pictures", &DemoOptions::pictures_dir},
    {"--record", &DemoOptions::record_path},
    {"--replay", &DemoOptions::replay_path},
};

}  // namespace

// Takes the options in order, X options first, then help and version, then the demo's own. An
// error before --help is reported in its place, because reading stops at whichever comes first.
DemoCommandLine parse_demo_command_line(int argc, const char* const* argv) {
    DemoCommandLine parsed;
    DemoOptions& options = parsed.options;
    // The seed is kept as text until it is checked; the address of this string also marks the seed
    // among the slots below.
    std::string seed_text;
    // Which options have been given: the seed, then VALUE_OPTIONS' order.
    bool given[1 + sizeof VALUE_OPTIONS / sizeof VALUE_OPTIONS[0]] = {};

    OptionReader reader(argc, argv);
    while (reader.next()) {
        const std::string& name = reader.name();

        // GLUT's X options: -geometry and -iconic the demo takes itself, the
        // rest are left for glutInit.
        if (is_one_of(name, GLUT_FLAG_OPTIONS)) {
            // The flag stays set once -iconic has been seen, whatever other flag options follow. X
            // options may be repeated, and the last value of one that takes a value wins.
            options.iconic = options.iconic || name == "-iconic";
            continue;
        }
        if (is_one_of(name, GLUT_VALUE_OPTIONS)) {
            std::string value;
            if (!reader.value(value)) {
                return bad_usage(name + " needs a value");
            }
            if (name == "-display") {
                options.x_display = value;
            } else if (!is_window_geometry(value)) {
                return bad_usage("-geometry needs WIDTHxHEIGHT, +X+Y or both, not '" + value + "'");
            } else {
                options.geometry = value;
            }
            continue;
        }

        if (name == "--help" || name == "--version") {
            if (reader.has_inline_value()) {
                return bad_usage(name + " takes no value");
            }
            // Returning at once is what leaves later arguments unread, even wrong ones.
            parsed.action = name == "--help" ? CommandLineAction::help : CommandLineAction::version;
            return parsed;
        }

        // These two are set together: where the option's value goes, and the flag saying it was
        // given before. A slot still null after the search means the name is not one of the demo's
        // options.
        std::string* slot = nullptr;
        bool* given_before = nullptr;
        if (name == "--seed") {
            slot = &seed_text;
            given_before = &given[0];
        }
        for (std::size_t k = 0; k < sizeof VALUE_OPTIONS / sizeof VALUE_OPTIONS[0]; ++k) {
            if (name == VALUE_OPTIONS[k].name) {
                // Applies the table's member pointer to this options object: for --record, the
                // slot becomes the address of options.record_path.
                slot = &(options.*VALUE_OPTIONS[k].slot);
                given_before = &given[1 + k];
            }
        }
        if (slot == nullptr) {
            if (!name.empty() && name[0] == '-') {
                return bad_usage("unknown option '" + name + "'");
            }
            return bad_usage("unexpected argument '" + name + "'");
        }
        // Tested before the value is read, so "--seed 1 --seed" is reported as given twice and not
        // as lacking a value.
        if (*given_before) {
            return bad_usage(name + " given twice");
        }
        *given_before = true;
        if (!reader.value(*slot)) {
            return bad_usage(name + " needs a value");
        }
        // An empty path in DemoOptions means the option was not given, so accepting "--record="
        // would silently record nothing.
        if (slot->empty()) {
            return bad_usage(name + " needs a value, not an empty one");
        }
        if (slot == &seed_text) {
            if (!parse_seed(seed_text, options.seed)) {
                return bad_usage("--seed needs a whole number from 0 to " +
                                 std::to_string(UINT_MAX) + ", not '" + seed_text + "'");
            }
            options.seed_given = true;
        }
    }
    // Waits until all the options are read, so the clash is found whichever of the two comes
    // first.
    if (options.seed_given && !options.replay_path.empty()) {
        return bad_usage("--seed cannot go with --replay, whose file holds the seed");
    }
    return parsed;
}

// Returns false for a normal run and leaves the status as the caller set it.
bool report_command_line(const DemoCommandLine& parsed, std::FILE* out, std::FILE* err,
                         int& status) {
    switch (parsed.action) {
        case CommandLineAction::run:
            return false;
        case CommandLineAction::help:
            std::fputs(DEMO_USAGE, out);
            status = 0;
            return true;
        case CommandLineAction::version:
            std::fprintf(out, "dravelle %s\n", DRAVELLE_VERSION_TEXT);
            status = 0;
            return true;
        case CommandLineAction::bad_usage:
            status = report_usage_error(err, "dravelle", parsed.error);
            return true;
    }
    // Not reached for the enumerators above, each of which returns; it gives the function a result
    // on every path.
    return false;
}

bool open_pictures_folder(const std::string& dir, int& folder, std::string& error) {
    // Set before anything else, so that with no folder given the caller still passes on a value
    // that means stay put.
    folder = -1;
    if (dir.empty()) {
        return true;
    }
    // O_PATH gives a handle for fchdir without needing read permission on the folder, and
    // O_DIRECTORY makes a plain file fail here. The handle keeps naming the same folder even if
    // its path is renamed before it is entered.
    folder = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        error = "cannot enter the pictures folder '" + dir + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

// Takes over the descriptor and closes it whether or not the folder could be entered, so the
// caller must not use it again.
bool enter_pictures_folder(int folder, const std::string& dir, std::string& error) {
    if (folder < 0) {
        return true;
    }
    const bool entered = fchdir(folder) == 0;
    if (!entered) {
        // The message is built before close(), which could change errno.
        error = "cannot enter the pictures folder '" + dir + "': " + std::strerror(errno);
    }
    close(folder);
    return entered;
}
