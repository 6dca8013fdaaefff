// The frame with its savings (frame_savings_on = 1) measured against the
// frame of before (0), both in this one binary:
//
//   bench --ab [--rounds N] [--block N] [--warmup N] [--seed N] [--pictures DIR]
//              [--starts N] [--program PATH] [--only TEXT]
//
// Within each feature set three slots take turns, a block of frames at a
// time: the reference, the new frame and the reference again. The second
// reference is the control: its ratio to the first shows what the noise of
// the machine alone makes of two identical frames. The slots' order turns
// round every round, so no slot always follows the same one. The ratios are
// medians over the rounds of one block against the reference's block of the
// same round; the times beside them, medians over all frames of a slot. All of it runs
// once with LP_NUM_THREADS=2 and once with Mesa's default thread count (one
// per core), each in a child process, since llvmpipe reads the setting when
// it starts. Then the start-up: the time from exec of the program to the
// first frame of each of its windows, from the counting library preloaded.
//
//   bench --ab-serve --only TEXT [--warmup N] [--seed N] [--pictures DIR]
//
// serves one side of a comparison of two builds that a script runs
// (scripts/bench_layer.py): it draws blocks of frames as the standard input
// asks for them, so two processes, one per build, can take turns block by
// block and meet the machine's load alike.
#include "tools/bench/ab_frames.h"

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/input.h"
#include "app/menu.h"
#include "app/race_driver.h"
#include "app/shell_state.h"
#include "app/startup.h"
#include "app/toggles.h"
#include "base/option_reader.h"
#include "gfx/glut_api.h"
#include "render/frame_savings.h"
#include "render/scene_passes.h"
#include "sim/random.h"
#include "tools/bench/bench_loop.h"

extern char** environ;

namespace {

struct AbOptions {
    int rounds = 24;
    int block = 4;  // frames of each window per slot and round
    int warmup = 25;
    int starts = 9;  // start-ups timed per thread setting
    unsigned int seed = 1;
    std::string pictures = DRAVELLE_PICTURES_DIR;
    std::string program;  // the demo, for the start-up; beside bench unless given
    std::string only;     // run only the sets whose name contains this
    bool child = false;
    bool serve = false;
};

struct AbSet {
    const char* name;
    std::vector<int> choices;
};

const std::vector<int> EVERYTHING = {SURFACE_CHOICE, TRACK_CHOICE,   BUILDING_CHOICE, SIGN_CHOICE,
                                     FOG_CHOICE,     REFLECT_CHOICE, SHADOW_CHOICE};

const AbSet AB_SETS[] = {
    {"nothing on", {}},
    {"surface texture", {SURFACE_CHOICE}},
    {"track texture", {TRACK_CHOICE}},
    {"building textures", {BUILDING_CHOICE}},
    {"sign textures", {SIGN_CHOICE}},
    {"fog", {FOG_CHOICE}},
    {"reflections", {REFLECT_CHOICE}},
    {"shadows", {SHADOW_CHOICE}},
    {"the coupe", {CAR_CHOICE}},
    {"information picture", {PROGRAM_CHOICE}},
    {"everything on", EVERYTHING},
};

enum Slot { REFERENCE, NEW_FRAME, CONTROL, SLOTS };
enum Window { DRIVER, MAIN, WINDOWS };

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// ---- Frames (in the child) --------------------------------------------------

bool recording = false;
std::vector<double>* recording_into = nullptr;  // [WINDOWS]

// The race driver's frames of both windows, as it times them.
void time_frames() {
    RaceHooks hooks;
    hooks.frame_drawn = [](RaceWindow window, double ms) {
        if (recording) {
            recording_into[window == RaceWindow::driver ? DRIVER : MAIN].push_back(ms);
        }
    };
    set_race_hooks(std::move(hooks));
}

// `set` chosen through the menu, and the race from its start with `seed`.
void start_set(const AbSet& set, unsigned int seed) {
    choose_menu_features(set.choices);
    reset_race();
    seed_random(seed);
}

// One untimed pass (the first frame after a change is not counted), then
// `frames` timed ones, each window's times into `block`.
void time_block(int frames, std::vector<double> block[WINDOWS]) {
    run_main_loops(1);
    recording_into = block;
    recording = true;
    run_main_loops(frames);
    recording = false;
}

const char* const SLOT_SAVINGS = "010";  // frame_savings_on of each slot

// Per slot and window: every frame's time, and each round's block median.
struct SetTimes {
    std::vector<double> ms[SLOTS][WINDOWS];
    std::vector<double> blocks[SLOTS][WINDOWS];
};

void time_set(const AbSet& set, const AbOptions& options, SetTimes& times) {
    start_set(set, options.seed);
    frame_savings_on = 0;
    run_main_loops(options.warmup);
    for (int round = 0; round < options.rounds; ++round) {
        for (int turn = 0; turn < SLOTS; ++turn) {
            const int slot = (turn + round) % SLOTS;
            frame_savings_on = SLOT_SAVINGS[slot] - '0';
            std::vector<double> block[WINDOWS];
            time_block(options.block, block);
            for (int w = 0; w < WINDOWS; ++w) {
                times.ms[slot][w].insert(times.ms[slot][w].end(), block[w].begin(), block[w].end());
                times.blocks[slot][w].push_back(median(block[w]));
            }
        }
    }
    frame_savings_on = 1;
}

// The median over the rounds of a slot's block against the reference's
// block of the same round: each pair ran within a second of each other, so
// the load of the machine falls on both alike.
double paired_ratio(const SetTimes& times, int slot, int window) {
    std::vector<double> ratios;
    const auto& ref = times.blocks[REFERENCE][window];
    const auto& other = times.blocks[slot][window];
    for (std::size_t i = 0; i < ref.size() && i < other.size(); ++i) {
        ratios.push_back(other[i] / ref[i]);
    }
    return median(ratios);
}

int run_child(const AbOptions& options, int argc, char** argv) {
    if (chdir(options.pictures.c_str()) != 0) {
        std::perror(options.pictures.c_str());
        return 1;
    }
    int glut_argc = 1;
    glutInit(&glut_argc, argv);
    (void)argc;
    start_race(options.seed);
    time_frames();
    run_main_loops(10);

    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("\nLP_NUM_THREADS=%s: %s\n\n",
                threads != nullptr ? threads : "unset (Mesa's default, a thread per core)",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf(
        "| feature set | Driver View ms: reference | new | new / ref | control / ref | main ms: "
        "reference | new | new / ref | control / ref |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    double widest = 0;
    for (const AbSet& set : AB_SETS) {
        if (std::strstr(set.name, options.only.c_str()) == nullptr) {
            continue;
        }
        SetTimes times;
        time_set(set, options, times);
        std::printf("| %s |", set.name);
        for (int w = 0; w < WINDOWS; ++w) {
            const double control = paired_ratio(times, CONTROL, w);
            std::printf(" %.2f | %.2f | %.3f | %.3f |", median(times.ms[REFERENCE][w]),
                        median(times.ms[NEW_FRAME][w]), paired_ratio(times, NEW_FRAME, w), control);
            widest = std::max(widest, std::abs(control - 1));
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("\nControl (reference against reference): at most %.1f %% from 1.\n", 100 * widest);
    std::fflush(stdout);
    return 0;
}

// The first feature set whose name holds --only, the demo's frame; then for
// each number N on the standard input one untimed main loop and N timed ones,
// answered with a line of the Driver View's and the main window's median ms.
// "ready" on a line of its own says the warm-up is done.
int run_server(const AbOptions& options, char** argv) {
    if (chdir(options.pictures.c_str()) != 0) {
        std::perror(options.pictures.c_str());
        return 1;
    }
    const AbSet* chosen = nullptr;
    for (const AbSet& set : AB_SETS) {
        if (chosen == nullptr && std::strstr(set.name, options.only.c_str()) != nullptr) {
            chosen = &set;
        }
    }
    if (chosen == nullptr) {
        std::fprintf(stderr, "bench: no feature set named like '%s'\n", options.only.c_str());
        return 2;
    }
    int glut_argc = 1;
    glutInit(&glut_argc, argv);
    start_race(options.seed);
    time_frames();
    run_main_loops(10);
    start_set(*chosen, options.seed);
    frame_savings_on = 1;
    run_main_loops(options.warmup);
    std::printf("ready\n");
    std::fflush(stdout);
    int frames = 0;
    while (std::scanf("%d", &frames) == 1 && frames > 0) {
        std::vector<double> block[WINDOWS];
        time_block(frames, block);
        std::printf("%.4f %.4f\n", median(block[DRIVER]), median(block[MAIN]));
        std::fflush(stdout);
    }
    return 0;
}

// ---- Start-up -----------------------------------------------------------------

// One start of the program with the counting library preloaded, which
// reports on `report` the monotonic times of its start-up steps and ends it
// at the first frame of its second window.
struct StartTimes {
    bool ok = false;
    double loaded, init_done, windows, driver_frame, main_frame;  // ms after exec
};

StartTimes time_one_start(const AbOptions& options, const std::string& library,
                          const char* threads) {
    int fds[2];
    StartTimes times;
    if (pipe(fds) != 0) {
        return times;
    }
    const double exec_at = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (threads != nullptr) {
            setenv("LP_NUM_THREADS", threads, 1);
        } else {
            unsetenv("LP_NUM_THREADS");
        }
        setenv("LD_PRELOAD", library.c_str(), 1);
        setenv("DRAVELLE_STARTUP_REPORT", std::to_string(fds[1]).c_str(), 1);
        if (chdir(options.pictures.c_str()) != 0) {
            _exit(127);
        }
        char* args[] = {const_cast<char*>(options.program.c_str()), nullptr};
        execve(options.program.c_str(), args, environ);
        _exit(127);
    }
    close(fds[1]);
    char text[512] = {};
    std::size_t got = 0;
    ssize_t n;
    while (got + 1 < sizeof text && (n = read(fds[0], text + got, sizeof text - 1 - got)) > 0) {
        got += static_cast<std::size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    double loaded = 0, init_done = 0, windows = 0, driver = 0, main = 0;
    if (std::sscanf(text, "%lf %lf %lf %lf %lf", &loaded, &init_done, &windows, &driver, &main) ==
        5) {
        times = {true,
                 loaded - exec_at,
                 init_done - exec_at,
                 windows - exec_at,
                 driver - exec_at,
                 main - exec_at};
    }
    return times;
}

// One thread setting's row: the first start with an empty shader cache of
// Mesa's own (in a new temporary folder), the others finding its shaders
// there. False when the demo did not report.
bool report_start_row(const AbOptions& options, const std::string& library, const char* threads) {
    char cache[] = "/tmp/dravelle-shader-cache-XXXXXX";
    if (mkdtemp(cache) == nullptr) {
        std::perror(cache);
        return false;
    }
    setenv("MESA_SHADER_CACHE_DIR", cache, 1);
    std::vector<double> steps[5];
    double cold = 0;
    bool ok = true;
    for (int i = 0; i < options.starts && ok; ++i) {
        const StartTimes t = time_one_start(options, library, threads);
        ok = t.ok;
        if (!ok) {
            std::printf("| %s | start-up not reported |\n", threads ? threads : "unset");
        } else if (i == 0) {
            cold = t.main_frame;
        } else {
            const double values[5] = {t.loaded, t.init_done, t.windows, t.driver_frame,
                                      t.main_frame};
            for (int k = 0; k < 5; ++k) {
                steps[k].push_back(values[k]);
            }
        }
    }
    unsetenv("MESA_SHADER_CACHE_DIR");
    const std::string remove = std::string("rm -rf '") + cache + "'";
    if (std::system(remove.c_str()) != 0) {
        std::fprintf(stderr, "bench: could not remove %s\n", cache);
    }
    if (!ok) {
        return false;
    }
    std::printf("| %s |", threads ? threads : "unset");
    for (auto& step : steps) {
        std::printf(" %.1f |", median(step));
    }
    std::printf(" %.1f |\n", cold);
    return true;
}

bool report_starts(const AbOptions& options) {
    const std::string folder = options.program.substr(0, options.program.rfind('/') + 1);
    const std::string library = folder + "libdravelle_counting.so";
    std::printf(
        "\nStart-up of %s, ms after exec: medians of %d starts after a first one, which runs "
        "with an empty shader cache (the last column):\n\n",
        options.program.c_str(), options.starts - 1);
    std::printf(
        "| LP_NUM_THREADS | libraries loaded | glutInit done | both windows made | first frame, "
        "Driver View | first frame, main | empty shader cache: first frame, main |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const char* threads : {"2", static_cast<const char*>(nullptr)}) {
        if (!report_start_row(options, library, threads)) {
            return false;
        }
    }
    return true;
}

// ---- The parent ---------------------------------------------------------------

std::string own_path() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return "bench";
    }
    path[n] = '\0';
    return path;
}

AbOptions parse(int argc, char** argv) {
    AbOptions options;
    OptionReader reader(argc, argv);
    while (reader.next()) {
        const std::string& name = reader.name();
        if (name == "--ab") {
            continue;
        }
        if (name == "--ab-child") {
            options.child = true;
            continue;
        }
        if (name == "--ab-serve") {
            options.serve = true;
            continue;
        }
        std::string text;
        if (!reader.value(text)) {
            std::exit(report_usage_error(stderr, "bench", name + " needs a value"));
        }
        if (name == "--rounds") {
            options.rounds = static_cast<int>(number_option(name, text, 1));
        } else if (name == "--block") {
            options.block = static_cast<int>(number_option(name, text, 1));
        } else if (name == "--warmup") {
            options.warmup = static_cast<int>(number_option(name, text, 0));
        } else if (name == "--starts") {
            // The first start-up is left out of the figures: any at all are two.
            const long starts = number_option(name, text, 0);
            options.starts = starts == 0 ? 0 : std::max(2, static_cast<int>(starts));
        } else if (name == "--seed") {
            options.seed = seed_option(text);
        } else if (name == "--pictures") {
            options.pictures = text;
        } else if (name == "--program") {
            options.program = text;
        } else if (name == "--only") {
            options.only = text;
        } else {
            std::exit(report_usage_error(stderr, "bench",
                                         "unknown option '" + name + "' in the A/B mode"));
        }
    }
    if (options.serve && options.only.empty()) {
        std::exit(report_usage_error(stderr, "bench", "--ab-serve needs --only"));
    }
    if (options.program.empty()) {
        const std::string self = own_path();
        options.program = self.substr(0, self.rfind('/') + 1) + "dravelle";
    }
    return options;
}

int run_children(int argc, char** argv) {
    const std::string self = own_path();
    int status = 0;
    for (const char* threads : {"2", static_cast<const char*>(nullptr)}) {
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            if (threads != nullptr) {
                setenv("LP_NUM_THREADS", threads, 1);
            } else {
                unsetenv("LP_NUM_THREADS");
            }
            std::vector<char*> args = {const_cast<char*>(self.c_str())};
            for (int i = 1; i < argc; ++i) {
                args.push_back(argv[i]);
            }
            args.push_back(const_cast<char*>("--ab-child"));
            args.push_back(nullptr);
            execv(self.c_str(), args.data());
            _exit(127);
        }
        int child_status = 0;
        waitpid(pid, &child_status, 0);
        if (!WIFEXITED(child_status) || WEXITSTATUS(child_status) != 0) {
            status = 1;
        }
    }
    return status;
}

}  // namespace

bool ab_mode_requested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ab") == 0 || std::strcmp(argv[i], "--ab-child") == 0 ||
            std::strcmp(argv[i], "--ab-serve") == 0) {
            return true;
        }
    }
    return false;
}

int run_ab_mode(int argc, char** argv) {
    const AbOptions options = parse(argc, argv);
    if (options.child) {
        return run_child(options, argc, argv);
    }
    if (options.serve) {
        return run_server(options, argv);
    }
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr,
                     "bench: no X display; run it on one, e.g. scripts/with_xvfb.sh "
                     "build/bench --ab\n");
        return 1;
    }
    std::printf(
        "dravelle A/B frame benchmark: the frame with its savings (new) against the frame "
        "without them (reference), and the reference against itself (control); %d rounds of "
        "%d frames per slot and window, slots interleaved; ms per frame, medians over all "
        "frames of a slot; ratios, medians over the rounds of one block against the reference "
        "block of the same round\n",
        options.rounds, options.block);
    int status = run_children(argc, argv);
    if (options.starts > 0 && !report_starts(options)) {
        status = 1;
    }
    return status;
}
