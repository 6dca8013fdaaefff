/*
 * Turns the snapshot tool's argument list into a ParsedCommandLine, or into a bad_usage result
 * carrying one error message. parse_snapshot_options walks the arguments once: it takes an
 * option's value where the option table asks for one, then stores it through the helper for that
 * kind of option. Checks that involve several options wait until the loop is over, because options
 * may come in any order. Menu features are gathered as flags and turned into a list only at the
 * end, which gives them a fixed order. The two public lookups, for menu feature names and camera
 * key names, use no parser state and can be called on their own.
 */
#include "tools/snapshot/snapshot_options.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "app/camera_keys.h"
#include "app/menu.h"
#include "base/option_reader.h"

// The limits in this text are typed in by hand, so a change to MAX_TICKS or MAX_FRAMES has to be
// repeated here. A const array at namespace scope is private to its source file unless an extern
// declaration comes first; the one in the included header is what lets other files link to it.
const char SNAPSHOT_USAGE[] =
    "Usage: snapshot [OPTION...] OUT.png\n"
    "       snapshot --frames N [--every K] [OPTION...] OUT.webp\n"
    "\n"
    "Draws one of dravelle's windows with the program's own start-up, display\n"
    "and scene code and writes the frame to OUT.png, or a run of frames to an\n"
    "animated OUT.webp. It opens both windows as\n"
    "the demo does, on the X display in DISPLAY (Xvfb serves), chooses the\n"
    "menu features and presses the keys given below in the main window, then\n"
    "runs the race for the given number of ticks. Each tick follows one frame\n"
    "of each window, as in the running demo, so the picture is the next frame.\n"
    "The random generator is seeded with a fixed number, so a command line\n"
    "always gives the same race.\n"
    "\n"
    "The picture files are read from the current folder, as by the demo\n"
    "(build/pictures), or from the folder given with --pictures.\n"
    "\n"
    "Window, time and seed:\n"
    "  --window main|driver|both  the main window (600 x 400, the default),\n"
    "                        \"Driver View\" (300 x 300), or both side by side\n"
    "                        (900 x 400, Driver View on the right)\n"
    "  --ticks N             simulation ticks before the picture (default 0,\n"
    "                        at most 100000). The background follows fog one\n"
    "                        frame late, as in the demo: use 1 or more with --fog\n"
    "  --seed N              random seed (default 1)\n"
    "  --pictures DIR        read the picture files from DIR\n"
    "  --replay FILE         the race recorded in FILE by dravelle --record:\n"
    "                        its seed, inputs and frames up to tick N of\n"
    "                        --ticks N, then the frame of tick N, up to the\n"
    "                        tick the race ended at (Esc, Exit Program or the\n"
    "                        file's end). Goes with --window, --camera\n"
    "                        (pressed just before that frame), --pictures and\n"
    "                        the clip options, --at with camera=KEY only\n"
    "\n"
    "Menu features (each as if chosen once from the menu):\n"
    "  --surface             Toggle Surface: grass texture\n"
    "  --track               Toggle Track: gravel texture and checker strip\n"
    "  --buildings           Toggle Buildings: stone and logo textures\n"
    "  --signs               Toggle Signs: sign and banner pictures\n"
    "  --textures            all four of the above\n"
    "  --fog                 Toggle Fog\n"
    "  --reflections         Toggle Reflections\n"
    "  --shadows             Toggle Shadows\n"
    "  --cars                Toggle Cars: the coupe instead of the single-seater\n"
    "  --debug               Toggle Debug Mode: corner markers and debug lines\n"
    "  --info                Program Info...: the information picture\n"
    "\n"
    "Keys and mouse of the main window, applied in this order after the menu:\n"
    "  --camera KEY          press a camera key; may be given several times,\n"
    "                        pressed in order. KEY is 0 to 9 (cameras watching\n"
    "                        or riding on a car), F1 to F12, Insert or Home\n"
    "                        (fixed cameras; F1 is the top view of the start),\n"
    "                        or Up, Down, Left, Right (where Driver View looks)\n"
    "  --speed-up N          press A N times (car2 faster)\n"
    "  --slow-down N         press Z N times (car2 slower)\n"
    "  --steer N             N mouse drag events steering car2, each 6 degrees;\n"
    "                        to the right, or to the left for negative N. Only\n"
    "                        a moving car steers, so give --speed-up too\n"
    "\n"
    "Clips (an animated WebP picture; the first frame is the still picture the\n"
    "same options give):\n"
    "  --frames N            N frames (1 to 10000), the first after --ticks ticks\n"
    "  --every K             K ticks from one frame to the next (default 1)\n"
    "  --rate R              ticks per second as the clip plays (default 33, the\n"
    "                        demo's pace with every feature on); a frame lasts\n"
    "                        K / R seconds, rounded to milliseconds\n"
    "  --lossless            lossless frames: two to five times the size, and\n"
    "                        several times slower to encode\n"
    "  --at TICK:ACTION      an input once the race has run TICK ticks, before\n"
    "                        that tick's frames; may be given many times, and\n"
    "                        inputs of one tick are given in their order.\n"
    "                        ACTION is camera=KEY, speed-up=N, slow-down=N,\n"
    "                        steer=N (as the options above), reset (the R key),\n"
    "                        all-off (Turn off All Features!) or a menu feature\n"
    "                        named as above without its dashes (fog, textures...),\n"
    "                        which is toggled\n"
    "  A progress line goes to the standard error while the frames are drawn.\n"
    "  A frame just like the one before it lengthens that one instead.\n"
    "\n"
    "The output is written whole or not at all, through a temporary file\n"
    "beside it; a folder that cannot take it is refused before drawing.\n"
    "\n"
    "  --help                show this text\n"
    "  --version             show the version\n"
    "\n"
    "Exit status: 0 when the picture is written, 1 when there is no X display,\n"
    "a picture file cannot be read or the output cannot be written, 2 for a\n"
    "bad command line or a replay file that cannot be used (one that cannot\n"
    "be read, or a malformed one, refused as FILE:LINE: reason).\n"
    "\n"
    "Examples, from the repository's root:\n"
    "  cd build/pictures\n"
    "  ../snapshot --textures --ticks 60 top.png\n"
    "  ../snapshot --camera F4 --fog --reflections --shadows --ticks 6 low.png\n"
    "  ../snapshot --window driver --speed-up 6 --ticks 20 driver.png\n"
    "  ../snapshot --window both --textures --frames 90 --every 2 --at 60:camera=F4 race.webp\n";

namespace {

// Ties a command line option to the menu entry it stands for. The position in MENU_OPTIONS matters
// too: parse_snapshot_options keeps one flag per position.
struct MenuOption {
    // Spelled with its leading dashes, so it can be compared directly with an argument; a caller
    // holding a bare name has to add them first.
    const char* name;
    int choice;
};

// In the menu's order, which is the order the choices are made in.
constexpr MenuOption MENU_OPTIONS[] = {
    {"--surface", SURFACE_CHOICE}, {"--track", TRACK_CHOICE}, {"--buildings", BUILDING_CHOICE},
    {"--signs", SIGN_CHOICE},      {"--fog", FOG_CHOICE},     {"--reflections", REFLECT_CHOICE},
    {"--shadows", SHADOW_CHOICE},  {"--cars", CAR_CHOICE},    {"--debug", DEBUG_CHOICE},
    {"--info", PROGRAM_CHOICE},
};

// What --textures stands for. Each value here must also appear in MENU_OPTIONS, since the parser
// can only flag choices it finds in that table; one missing there would be dropped without an
// error.
constexpr int TEXTURE_CHOICES[] = {SURFACE_CHOICE, TRACK_CHOICE, BUILDING_CHOICE, SIGN_CHOICE};

// Every option, as SNAPSHOT_USAGE lists them.
constexpr OptionSpec SNAPSHOT_OPTIONS[] = {
    {"--window", true},   {"--ticks", true},     {"--seed", true},      {"--pictures", true},
    {"--replay", true},   {"--surface", false},  {"--track", false},    {"--buildings", false},
    {"--signs", false},   {"--textures", false}, {"--fog", false},      {"--reflections", false},
    {"--shadows", false}, {"--cars", false},     {"--debug", false},    {"--info", false},
    {"--camera", true},   {"--speed-up", true},  {"--slow-down", true}, {"--steer", true},
    {"--frames", true},   {"--every", true},     {"--rate", true},      {"--lossless", false},
    {"--at", true},       {"--help", false},     {"--version", false},
};

// Used only to compare the output's ending, so that RACE.WEBP counts as a clip; the name the user
// typed is kept as it is for writing.
std::string lower_case(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) {
        // std::tolower is undefined for negative values other than EOF, and a plain char above 127
        // may be negative. The cast keeps bytes of non-ASCII file names within range.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// Starts from a fresh result, so options stored before the mistake are not handed on: the caller
// gets defaults, the status and the message.
ParsedCommandLine bad_usage(const std::string& error) {
    ParsedCommandLine parsed;
    parsed.status = ParseStatus::bad_usage;
    parsed.error = error;
    return parsed;
}

// Expects the dashes in `name`. Returns a pointer into the static table, valid for the whole run,
// or null for anything else, including --textures, which stands for four entries and has no row of
// its own.
const MenuOption* find_menu_option(const std::string& name) {
    for (const MenuOption& option : MENU_OPTIONS) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

// Must agree with store_number, whose last branch takes any name it does not know for a press
// count and ends up in steer_events. A new number option therefore needs a branch there as well as
// a name here.
bool is_number_option(const std::string& name) {
    return name == "--ticks" || name == "--seed" || name == "--speed-up" || name == "--slow-down" ||
           name == "--steer";
}

// Stores a number option's value; false with `error` set when it is out of range.
bool store_number(const std::string& name, const std::string& text, SnapshotOptions& options,
                  std::string& error) {
    long value = 0;
    if (name == "--ticks") {
        // The option is written only after the check succeeds. A repeated option simply overwrites
        // the earlier value, so the last one counts.
        if (!parse_number(text, 0, MAX_TICKS, value)) {
            error = "--ticks needs a whole number from 0 to 100000, not '" + text + "'";
            return false;
        }
        options.ticks = value;
    } else if (name == "--seed") {
        if (!parse_number(text, 0, UINT_MAX, value)) {
            error = "--seed needs a whole number from 0 to " + std::to_string(UINT_MAX) +
                    ", not '" + text + "'";
            return false;
        }
        options.seed = static_cast<unsigned int>(value);
    } else {
        // Only steering has a direction: --steer -5 means five drag events to the left, while a
        // negative number of A or Z presses is refused.
        const long min = name == "--steer" ? -MAX_PRESSES : 0;
        if (!parse_number(text, min, MAX_PRESSES, value)) {
            error = name + " needs a whole number from " + std::to_string(min) + " to " +
                    std::to_string(MAX_PRESSES) + ", not '" + text + "'";
            return false;
        }
        // A reference to the chosen counter, so the one assignment below serves all three options.
        int& count = name == "--speed-up"    ? options.speed_up_presses
                     : name == "--slow-down" ? options.slow_down_presses
                                             : options.steer_events;
        count = static_cast<int>(value);
    }
    return true;
}

// The clip options that take a value. --lossless is left out because it has none to store; the
// parser handles it in a branch of its own.
bool is_clip_option(const std::string& name) {
    return name == "--frames" || name == "--every" || name == "--rate" || name == "--at";
}

// Stores one clip option's value; false with `error` set when it is refused. Only the value itself
// is judged here, since --ticks or --frames may still follow; check_clip looks at the combination
// later. The last branch is for --at, whose text goes to parse_timed_inputs.
bool store_clip_option(const std::string& name, const std::string& text, ClipOptions& clip,
                       std::string& error) {
    long value = 0;
    if (name == "--frames") {
        if (!parse_number(text, 1, MAX_FRAMES, value)) {
            error = "--frames needs a whole number from 1 to " + std::to_string(MAX_FRAMES) +
                    ", not '" + text + "'";
            return false;
        }
        // The least value accepted is 1, which leaves 0 free to mean that no --frames was given;
        // check_clip relies on that.
        clip.frames = value;
    } else if (name == "--every") {
        if (!parse_number(text, 1, MAX_TICKS, value)) {
            error = "--every needs a whole number of ticks from 1 to " + std::to_string(MAX_TICKS) +
                    ", not '" + text + "'";
            return false;
        }
        clip.every = value;
    } else if (name == "--rate") {
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it on success, so a value left by
        // an earlier call would make a good rate look bad.
        errno = 0;
        const double rate = std::strtod(text.c_str(), &end);
        // Written as !(rate >= 1) rather than rate < 1 because strtod accepts "nan", and
        // comparisons with NaN are false: the negated form refuses it. Text left after the number,
        // as in "33fps", is caught by *end, and "inf" by the upper limit.
        if (text.empty() || errno != 0 || *end != '\0' || !(rate >= 1) ||
            rate > MAX_TICKS_PER_SECOND) {
            error = "--rate needs ticks per second from 1 to 1000, not '" + text + "'";
            return false;
        }
        clip.ticks_per_second = rate;
    } else {
        return parse_timed_inputs(text, clip.inputs, error);
    }
    return true;
}

bool ends_with(const std::string& text, const std::string& end) {
    // The size test must come first: the sizes are unsigned, so for a text shorter than the ending
    // the subtraction below would wrap round to a huge position and compare would throw.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What only makes sense together: clip options need --frames, a clip goes to
// a .webp file and a still does not, and the race stays within its bound.
// `clip_option` is the last clip option other than --frames given, if any.
bool check_clip(const SnapshotOptions& options, const std::string& clip_option,
                std::string& error) {
    const ClipOptions& clip = options.clip;
    const bool webp = ends_with(lower_case(options.output), ".webp");
    // No --frames means a still picture. Any other clip option is refused before the file name is
    // looked at, so "--every 2 race.webp" is told about --every and not about the name.
    if (clip.frames == 0) {
        if (!clip_option.empty()) {
            error = clip_option + " is for clips: give --frames N too";
            return false;
        }
        if (webp) {
            error = "'" + options.output + "' is a clip: give --frames N, or write a .png";
            return false;
        }
        return true;
    }
    // Even a clip of one frame needs the .webp ending; "--frames 1 top.png" is refused.
    if (!webp) {
        error = "a clip is written as animated WebP: name it .webp, not '" + options.output + "'";
        return false;
    }
    // The first frame comes after options.ticks, so only frames - 1 gaps follow. With --ticks 10
    // --frames 90 --every 2 the last frame is at tick 10 + 89 * 2 = 188. At the limits given in
    // the usage text the sum is 100000 + 9999 * 100000 = 1000000000, which still fits a 32-bit
    // long.
    const long last_tick = options.ticks + (clip.frames - 1) * clip.every;
    if (clip.every > MAX_TICKS || last_tick > MAX_TICKS) {
        error = "the last frame comes after tick " + std::to_string(MAX_TICKS) + ": " +
                "fewer --frames or a smaller --every";
        return false;
    }
    for (const TimedInput& input : clip.inputs) {
        // An input at last_tick itself is kept, because inputs are given before that tick's frames
        // and so can still show in the last one. In the example above --at 188 is accepted and
        // --at 189 is refused.
        if (input.tick > last_tick) {
            error = "--at " + std::to_string(input.tick) + " comes after the last frame, at tick " +
                    std::to_string(last_tick);
            return false;
        }
    }
    return true;
}

}  // namespace

// Takes a feature name without dashes, such as "fog", and replaces the contents of `choices` with
// its menu values: four for "textures", one for the others. An unknown name returns false and
// leaves `choices` untouched.
bool menu_feature_choices(const std::string& name, std::vector<int>& choices) {
    if (name == "textures") {
        choices.assign(std::begin(TEXTURE_CHOICES), std::end(TEXTURE_CHOICES));
        return true;
    }
    const MenuOption* option = find_menu_option("--" + name);
    if (option == nullptr) {
        return false;
    }
    choices.assign(1, option->choice);
    return true;
}

// Leaves `key` unchanged when the name is unknown, so the caller must test the result before using
// it.
bool camera_key_from_name(const std::string& name, KeyStroke& key) {
    const CameraKey* camera = camera_key_named(name);
    if (camera == nullptr) {
        return false;
    }
    key = {camera->special, camera->code};
    return true;
}

// Returns at the first mistake, so one error is reported at a time. A result with status run has
// an output name and has passed the checks that follow the loop.
ParsedCommandLine parse_snapshot_options(int argc, const char* const* argv) {
    ParsedCommandLine parsed;
    SnapshotOptions& options = parsed.options;
    // One flag per row of MENU_OPTIONS, all false at first. Flags make repeats harmless:
    // "--surface --textures" chooses the surface once, where two toggles would cancel out.
    bool chosen[sizeof MENU_OPTIONS / sizeof MENU_OPTIONS[0]] = {};
    auto choose = [&chosen](int choice) {
        for (std::size_t i = 0; i < sizeof MENU_OPTIONS / sizeof MENU_OPTIONS[0]; ++i) {
            if (MENU_OPTIONS[i].choice == choice) {
                chosen[i] = true;
            }
        }
    };

    // A replay brings its own race: nothing may set one up beside it.
    bool race_options_given = false;
    // Names the offender in check_clip's message. With several clip options the last one is
    // reported: "--every 2 --rate 10 top.png" complains about --rate.
    std::string clip_option;
    OptionReader reader(argc, argv);
    while (reader.next()) {
        const std::string& name = reader.name();
        // Noted for use after the loop, since --replay may come later than the options it
        // excludes. --ticks, --window, --camera and --pictures are not counted because they go
        // with a replay, and --at is judged by its inputs further down.
        race_options_given = race_options_given || name == "--seed" || name == "--speed-up" ||
                             name == "--slow-down" || name == "--steer" || name == "--textures" ||
                             find_menu_option(name) != nullptr;
        std::string value;
        const MenuOption* menu_option = find_menu_option(name);
        // Null for an output file name as well as for an unknown option; both count as taking no
        // value here and are told apart at the end of the chain below.
        const OptionSpec* spec = find_option(SNAPSHOT_OPTIONS, name);
        const bool takes_value = spec != nullptr && spec->takes_value;
        if (!takes_value && reader.has_inline_value()) {
            return bad_usage(name + " takes no value");
        }
        // The value is fetched once, before the branches, so each branch that needs one can rely
        // on `value` being filled.
        if (takes_value && !reader.value(value)) {
            return bad_usage(name + " needs a value");
        }

        // Ends the parse at once, so later arguments are not looked at and no output file is
        // needed. "--help --bogus" shows the help, while "--bogus --help" is an error because the
        // bad option comes first.
        if (name == "--help" || name == "--version") {
            parsed.status = name == "--help" ? ParseStatus::help : ParseStatus::version;
            return parsed;
        } else if (menu_option != nullptr) {
            choose(menu_option->choice);
        } else if (name == "--textures") {
            for (int choice : TEXTURE_CHOICES) {
                choose(choice);
            }
        } else if (is_number_option(name)) {
            std::string error;
            if (!store_number(name, value, options, error)) {
                return bad_usage(error);
            }
        } else if (name == "--window") {
            if (value == "main") {
                options.window = SnapshotWindow::main_view;
            } else if (value == "driver") {
                options.window = SnapshotWindow::driver_view;
            } else if (value == "both") {
                options.window = SnapshotWindow::both;
            } else {
                return bad_usage("--window is main, driver or both, not '" + value + "'");
            }
        } else if (is_clip_option(name)) {
            // --frames is what makes a clip, so it is not recorded as an option that needs one.
            if (name != "--frames") {
                clip_option = name;
            }
            std::string error;
            if (!store_clip_option(name, value, options.clip, error)) {
                return bad_usage(error);
            }
        } else if (name == "--lossless") {
            clip_option = name;
            options.clip.lossless = true;
        } else if (name == "--camera") {
            KeyStroke key{};
            if (!camera_key_from_name(value, key)) {
                return bad_usage("unknown camera key '" + value +
                                 "' (0 to 9, F1 to F12, Insert, Home, Up, Down, Left, Right)");
            }
            // Repeats are kept, unlike menu choices: each --camera adds another key press.
            options.camera_keys.push_back(key);
        } else if (name == "--replay") {
            // An empty replay_path means that no replay was asked for, so an empty value would
            // otherwise quietly run an ordinary race.
            if (value.empty()) {
                return bad_usage("--replay needs a file");
            }
            options.replay_path = value;
        } else if (name == "--pictures") {
            if (value.empty()) {
                return bad_usage("--pictures needs a folder");
            }
            options.pictures_dir = value;
        } else if (name.size() > 1 && name[0] == '-') {
            // A lone "-" is too short to count as an option and falls through to be taken as an
            // output file name.
            return bad_usage("unknown option '" + name + "'");
        } else if (!options.output.empty()) {
            return bad_usage("one output file only, not both '" + options.output + "' and '" +
                             name + "'");
        } else {
            options.output = name;
        }
    }

    // The checks from here on need the whole command line, so they cannot move into the loop.
    if (options.output.empty()) {
        return bad_usage("no output file given");
    }
    if (!options.replay_path.empty() && race_options_given) {
        return bad_usage(
            "--replay takes the race from its file: only --window, --ticks, --camera and "
            "--pictures go with it");
    }
    std::string clip_error;
    if (!check_clip(options, clip_option, clip_error)) {
        return bad_usage(clip_error);
    }
    // Looks at the inputs one by one, since --at is allowed with a replay as long as it only moves
    // the camera. Special keys pass; a plain key passes only when its code is a digit, so '4' is
    // accepted and 'A' is not. Without --frames this point is not reached with any --at given, as
    // check_clip has already refused it.
    for (const TimedInput& input : options.clip.inputs) {
        const bool camera = input.kind == InputKind::special_key ||
                            (input.kind == InputKind::key && std::isdigit(input.code) != 0);
        if (!options.replay_path.empty() && !camera) {
            return bad_usage("--replay takes the race from its file: --at gives it cameras only");
        }
    }
    // Walks the table and not the command line, so the choices come out in the menu's order:
    // "--fog --surface --fog" gives SURFACE_CHOICE, then FOG_CHOICE.
    for (std::size_t i = 0; i < sizeof MENU_OPTIONS / sizeof MENU_OPTIONS[0]; ++i) {
        if (chosen[i]) {
            options.menu_choices.push_back(MENU_OPTIONS[i].choice);
        }
    }
    return parsed;
}
