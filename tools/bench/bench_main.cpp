// Frame benchmark of both windows, through the program's own start-up and
// display callback, on the X display in DISPLAY (Xvfb serves):
//
//   bench [--rounds N] [--frames N] [--warmup N] [--count-frames N] [--seed N]
//         [--pictures DIR] [--benchmark_...]
//
// For each feature set it prints the milliseconds per frame of each window
// (median and the 10th to 90th percentile) with the race running from a fixed
// seed, and what one steady frame of both windows opens, makes, uploads and
// allocates, as counted by libdravelle_counting.so. Beside them: the floor
// (the same windows only cleared and swapped), the reload-on-every-draw
// design (every textured piece's file read, decoded and uploaded on every
// draw, in both windows), and, from Google Benchmark, one simulation tick
// and the decoding of each picture file.
#include <benchmark/benchmark.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/display.h"
#include "app/input.h"
#include "app/menu.h"
#include "app/race_driver.h"
#include "app/replay/race_recorder.h"
#include "app/shell_state.h"
#include "app/simulation_tick.h"
#include "app/startup.h"
#include "app/toggles.h"
#include "base/exit_status.h"
#include "base/option_reader.h"
#include "base/version.h"
#include "gfx/glut_api.h"
#include "image/sgi_reader.h"
#include "render/scene_passes.h"
#include "sim/random.h"
#include "tools/bench/ab_frames.h"
#include "tools/bench/bench_loop.h"
#include "tools/bench/counting.h"

namespace {

using Clock = std::chrono::steady_clock;

// Defaults for a run without options; parse_options overwrites them one by one. With 3 rounds of
// 80 frames, each feature set ends up with about 240 times per window, which spread_of then sorts.
struct Options {
    int rounds = 3;
    int frames = 80;  // timed frames of each window per set and round
    int warmup = 5;   // untimed frames after each switch of feature set
    // Every counted total is divided by this, so the option's minimum is 1.
    int count_frames = 5;
    unsigned int seed = 1;
    std::string pictures = DRAVELLE_PICTURES_DIR;
};

// Chooses what bench_frame draws: the program's own display(), or a bare clear and swap that gives
// the cost of the window alone.
enum class FrameKind { program, floor };

// One row of the table. reload_design has an effect only together with FrameKind::program, because
// bench_frame does not look at it for the floor.
struct FeatureSet {
    const char* name;
    std::vector<int> choices;  // menu entries chosen from all features off
    FrameKind kind;
    bool reload_design;
};

// The car and information picture choices are left out and have rows of their own. FEATURE_SETS
// copies this vector while the statics of this file are initialized, so it has to stay above that
// table.
const std::vector<int> EVERYTHING = {SURFACE_CHOICE, TRACK_CHOICE,   BUILDING_CHOICE, SIGN_CHOICE,
                                     FOG_CHOICE,     REFLECT_CHOICE, SHADOW_CHOICE};

// Rows are timed, counted and printed in this order, and results[] uses the same index. The
// constants below name four of the rows by position.
const FeatureSet FEATURE_SETS[] = {
    {"floor: clear and swap only", {}, FrameKind::floor, false},
    {"nothing on", {}, FrameKind::program, false},
    {"surface texture", {SURFACE_CHOICE}, FrameKind::program, false},
    {"track texture", {TRACK_CHOICE}, FrameKind::program, false},
    {"building textures", {BUILDING_CHOICE}, FrameKind::program, false},
    {"sign textures", {SIGN_CHOICE}, FrameKind::program, false},
    {"fog", {FOG_CHOICE}, FrameKind::program, false},
    {"reflections", {REFLECT_CHOICE}, FrameKind::program, false},
    {"shadows", {SHADOW_CHOICE}, FrameKind::program, false},
    {"the coupe", {CAR_CHOICE}, FrameKind::program, false},
    {"information picture", {PROGRAM_CHOICE}, FrameKind::program, false},
    {"everything on", EVERYTHING, FrameKind::program, false},
    {"everything on, reload design", EVERYTHING, FrameKind::program, true},
};
// Positions in FEATURE_SETS, counted from 0. A row added or moved above one of them shifts it:
// "everything on" is the twelfth row, hence 11. print_goals and print_origins would otherwise
// quote another set's figures without any error.
constexpr int NOTHING_ON = 1;
constexpr int FLOOR = 0;
constexpr int EVERYTHING_ON = 11;
constexpr int RELOAD_DESIGN = 12;

// What a reloading frame of one window loads with everything on: every
// textured piece once per draw; the track is drawn twice with reflections
// on, each time with its gravel and its checker strip, and the spinning sign
// loads its picture once per face. A null file is the generated checker.
struct ReloadLoad {
    const char* file;
    int loads;
};
// The loads add up to 15 uploads per window and frame, 13 of them with a file read and decoded
// first and 2 from the checker buffer.
constexpr ReloadLoad RELOAD_LOADS[] = {
    {"gravel1.rgb", 2}, {nullptr, 2},      {"grass2.rgb", 1},  {"stone3.rgb", 2},
    {"duvidov.rgb", 1}, {"vok_id.rgb", 1}, {"dorvane.rgb", 1}, {"vok_dis.rgb", 1},
    {"opengl1.rgb", 3}, {"banner.rgb", 1},
};
// The buffer holds 64 x 64 x 4 = 16384 bytes. Being static it starts as zeros, and nothing here
// fills it: the texture is uploaded and deleted without being drawn, so only its size matters.
constexpr int CHECKER_SIDE = 64;
unsigned char checker_pixels[CHECKER_SIDE * CHECKER_SIDE * 4];

// Each of these gets a decoding benchmark. The names are bare, so they are found only after main
// has changed into the picture folder.
constexpr const char* PICTURE_FILES[] = {"gravel1.rgb", "grass2.rgb",  "stone3.rgb",  "duvidov.rgb",
                                         "vok_id.rgb",  "dorvane.rgb", "vok_dis.rgb", "opengl1.rgb",
                                         "banner.rgb",  "info.rgb"};

// ---- Frames ---------------------------------------------------------------

enum WindowIndex { DRIVER, MAIN, WINDOWS };
const char* const WINDOW_NAMES[WINDOWS] = {"Driver View", "main"};

// This and the next flag are set by apply and read by bench_frame, which the race driver calls
// through a hook and which therefore gets no arguments.
FrameKind frame_kind = FrameKind::program;
bool reload_loads_on = false;
// Only time_set raises this, around its timed frames. Warm-up and counted frames run through the
// same hook but leave no sample.
bool recording = false;
// Holds one visit of one set: time_set clears it, lets the hook fill it, then appends it to that
// set's results.
std::vector<double> samples[WINDOWS];  // ms per frame of the set being timed

// Upload as the reload design's load_texture does, then let the texture go
// (that design kept them, which only adds memory).
void upload_once(const unsigned char* pixels, int width, int height) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // The pixels are read as 4 bytes each, rows from the first to the last, so the buffer must
    // hold width x height x 4 bytes.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Deleting a bound texture sets the binding back to 0, which is why perform_reload_loads saves
    // the binding beforehand and restores it at the end.
    glDeleteTextures(1, &name);
}

// The loads the reload design adds to one frame of the current window.
void perform_reload_loads() {
    // The uploads change both of these GL states. They are saved here and put back below, so the
    // program's next frame finds what it left.
    GLint bound = 0, alignment = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    for (const ReloadLoad& load : RELOAD_LOADS) {
        for (int i = 0; i < load.loads; ++i) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            if (load.file == nullptr) {
                upload_once(checker_pixels, CHECKER_SIDE, CHECKER_SIDE);
                continue;
            }
            std::int32_t width = 0, height = 0, components = 0;
            // The buffer belongs to the caller and is freed with std::free right after the upload.
            // Reading and decoding again on every pass of the loop is the cost being measured.
            unsigned char* pixels = load_rgba_image(load.file, &width, &height, &components);
            upload_once(pixels, width, height);
            std::free(pixels);
        }
    }
    // Waits until the GL has carried out the uploads, so that their cost falls into this frame and
    // not into a later one.
    glFinish();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

// Draws nothing, so its time is the least a window of this size can cost. As display() is not
// called in this mode, the function asks for the next redisplay itself.
void floor_frame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
    glutPostRedisplay();
    glFlush();
}

// What a frame of either window draws while benchmarking, as the race
// driver times it: the program's frame (or the floor's).
void bench_frame() {
    if (frame_kind == FrameKind::floor) {
        floor_frame();
    } else {
        display();
        // The loads come on top of a normal frame, so the difference between the last two feature
        // sets is the price of reloading.
        if (reload_loads_on) {
            perform_reload_loads();
        }
    }
}

// Replaces the drawing and listens to the timing. The lambda captures nothing and works through
// the file's globals, so apply and time_set can change what is drawn or kept without setting the
// hooks again.
void time_frames() {
    RaceHooks hooks;
    hooks.draw = bench_frame;
    hooks.frame_drawn = [](RaceWindow window, double ms) {
        if (recording) {
            samples[window == RaceWindow::driver ? DRIVER : MAIN].push_back(ms);
        }
    };
    set_race_hooks(std::move(hooks));
}

// choose_menu_features starts from everything off, so the result does not depend on which set was
// applied before.
void apply(const FeatureSet& set) {
    choose_menu_features(set.choices);
    frame_kind = set.kind;
    reload_loads_on = set.reload_design;
}

// ---- Figures --------------------------------------------------------------

struct Spread {
    double median = 0, low = 0, high = 0;  // low and high: 10th and 90th percentile
};

// Takes a copy because it sorts. No samples give a spread of zeros, which the ratios in the tables
// check for before dividing by it.
Spread spread_of(std::vector<double> values) {
    Spread s;
    if (values.empty()) {
        return s;
    }
    std::sort(values.begin(), values.end());
    // Picks the nearest rank rather than averaging neighbours. With 240 values the median is index
    // 0.5 x 239 + 0.5 = 120, the 10th percentile index 24 and the 90th index 215. For q up to 1
    // the index cannot pass the last value.
    const auto at = [&](double q) {
        return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
    };
    s.median = at(0.5);
    s.low = at(0.1);
    s.high = at(0.9);
    return s;
}

// ms grows by one visit per round; spread is worked out from it once the rounds are over. The
// per-frame counts and the origins come from the separate counting run in count_set.
struct SetResult {
    std::vector<double> ms[WINDOWS];
    Spread spread[WINDOWS];
    double per_frame_ours[EVENT_KINDS] = {};
    double per_frame_theirs[EVENT_KINDS] = {};
    std::vector<CountedOrigin> origins;
};

constexpr int SET_COUNT = sizeof FEATURE_SETS / sizeof FEATURE_SETS[0];
SetResult results[SET_COUNT];

// Each visit of a set replays the race from the same state and seed, so the sets are compared on
// the same course of events. Seeding comes last, so the sequence starts at the seed whatever
// reset_race does before it.
void restart_race(unsigned int seed) {
    reset_race();
    seed_random(seed);
}

// The warm-up is passed separately from the options because main lengthens it for the first round.
void time_set(int index, const Options& options, int warmup) {
    const FeatureSet& set = FEATURE_SETS[index];
    apply(set);
    restart_race(options.seed);
    run_main_loops(warmup);
    for (auto& window : samples) {
        window.clear();
        // Reserves twice the one sample per window that a pass should give, 160 for 80 frames, so
        // the vectors do not have to grow while frames are being timed.
        window.reserve(static_cast<std::size_t>(options.frames) * 2);
    }
    recording = true;
    run_main_loops(options.frames);
    recording = false;
    for (int w = 0; w < WINDOWS; ++w) {
        results[index].ms[w].insert(results[index].ms[w].end(), samples[w].begin(),
                                    samples[w].end());
    }
}

// Runs apart from the timing. recording is false here, so the hook stores no samples and the
// benchmark's own vectors add no allocations to the counts.
void count_set(int index, const Options& options) {
    const FeatureSet& set = FEATURE_SETS[index];
    apply(set);
    restart_race(options.seed);
    run_main_loops(options.warmup);
    counting_start();
    run_main_loops(options.count_frames);
    // Counting has to stop before the results are stored, since copying the origins below
    // allocates.
    counting_stop();
    const CountingTotals totals = counting_totals();
    SetResult& result = results[index];
    for (int e = 0; e < EVENT_KINDS; ++e) {
        // One count_frames step is a pass of the main loop, which draws both windows. Ten events
        // over 5 passes give 2 per steady frame of both windows together.
        result.per_frame_ours[e] = static_cast<double>(totals.ours[e]) / options.count_frames;
        result.per_frame_theirs[e] = static_cast<double>(totals.theirs[e]) / options.count_frames;
    }
    std::size_t count = 0;
    const CountedOrigin* origins = counting_origins(&count);
    result.origins.assign(origins, origins + count);
}

// ---- Small figures from Google Benchmark -----------------------------------

struct SmallFigure {
    std::string name;
    double microseconds;
};
// Filled by CollectingReporter in the order the benchmarks ran, then read by print_small_figures
// and print_goals.
std::vector<SmallFigure> small_figures;

// Takes the place of Google Benchmark's console output: it keeps the figures so that they can be
// printed after the frame tables.
class CollectingReporter : public benchmark::BenchmarkReporter {
public:
    // Returning false here would tell the library not to run the benchmarks.
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Drops failed runs and the aggregates (mean, median and so on) that repetitions add.
            // A benchmark that failed thus has no entry at all, which print_goals has to allow
            // for.
            if (run.error_occurred || run.run_type != Run::RT_Iteration) {
                continue;
            }
            // The time comes in the run's own unit and the multiplier is that unit's count per
            // second. 1500 ns become 1500 x (1e6 / 1e9) = 1.5 microseconds.
            const double us =
                run.GetAdjustedRealTime() * (1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit));
            small_figures.push_back({run.benchmark_name(), us});
        }
    }
};

// The library may call this several times while it looks for an iteration count. Restarting
// outside the timed loop lets each call begin from the same race, with seed 1 whatever --seed
// says.
void simulation_tick_benchmark(benchmark::State& state) {
    restart_race(1);
    for (auto _ : state) {
        simulation_tick();
    }
}

void decode_benchmark(benchmark::State& state, const char* file) {
    for (auto _ : state) {
        std::int32_t width = 0, height = 0, components = 0;
        unsigned char* pixels = load_rgba_image(file, &width, &height, &components);
        // Keeps the compiler from dropping the decoding because its result is not used. Freeing
        // the buffer is part of the measured time.
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}

// What --record adds to one pass of the main loop: both windows' frames and
// the tick noted, the tick count rewritten on disk; and, as the worst a user
// can do, a key pressed before every tick as well.
constexpr char RECORDING_TICK[] = "recording: both frames and the tick";
// print_goals finds the figures by comparing names, so registration and lookup both use these
// constants.
constexpr char RECORDING_TICK_WITH_KEY[] = "recording: a key, both frames and the tick";

void recording_benchmark(benchmark::State& state, bool key_every_tick) {
    char path[] = "/tmp/dravelle-bench-race.XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no temporary file for the recording");
        return;
    }
    // mkstemp is needed only for a unique name; the recorder opens the file by its path.
    close(fd);
    {
        // The inner scope ends the recorder's life before the file is removed below.
        RaceRecorder recorder;
        std::string error;
        if (!recorder.open(path, 1, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // The event is built once, outside the timed loop, so only noting it is measured.
        RaceEvent key;
        key.kind = RaceEventKind::key;
        key.code = 'a';
        for (auto _ : state) {
            if (key_every_tick) {
                recorder.note_input(key);
            }
            recorder.note_frame(RaceWindow::driver);
            recorder.note_frame(RaceWindow::main);
            recorder.note_tick();
        }
    }
    std::remove(path);
}

// The names matter beyond the display: print_small_figures recognises the "decode " prefix and
// print_goals looks for the two recording names.
void run_small_figures() {
    benchmark::RegisterBenchmark("one simulation tick", simulation_tick_benchmark);
    benchmark::RegisterBenchmark(RECORDING_TICK, recording_benchmark, false);
    benchmark::RegisterBenchmark(RECORDING_TICK_WITH_KEY, recording_benchmark, true);
    for (const char* file : PICTURE_FILES) {
        benchmark::RegisterBenchmark((std::string("decode ") + file).c_str(), decode_benchmark,
                                     file);
    }
    CollectingReporter reporter;
    // A --benchmark_filter on the command line applies here, so some of the registered figures may
    // never be collected.
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

// ---- The table ----------------------------------------------------------

std::string cpu_name() {
    std::FILE* cpuinfo = std::fopen("/proc/cpuinfo", "r");
    char line[256];
    std::string name = "unknown CPU";
    while (cpuinfo != nullptr && std::fgets(line, sizeof line, cpuinfo) != nullptr) {
        if (std::strncmp(line, "model name", 10) == 0) {
            const char* colon = std::strchr(line, ':');
            // Skips the colon and the blank after it, so "model name : ABC" gives "ABC"; the next
            // line trims the newline. Without such a line in the file, "unknown CPU" stays.
            name = colon != nullptr ? colon + 2 : line;
            name.erase(name.find_last_not_of("\n ") + 1);
            break;
        }
    }
    if (cpuinfo != nullptr) {
        std::fclose(cpuinfo);
    }
    return name;
}

// Opens the picture only for its dimensions. A failure costs just the size in the table, shown as
// "?".
std::string picture_size(const char* file) {
    SgiImage* image = nullptr;
    if (sgi_open(file, &image).failure != SgiFailure::none) {
        return "?";
    }
    const std::string size = std::to_string(image->xsize) + " x " + std::to_string(image->ysize);
    close_sgi_image(image);
    return size;
}

std::string format_count(double ours, double theirs) {
    char text[48];
    std::snprintf(text, sizeof text, "%g / %g", ours, theirs);
    return text;
}

// Other work on the machine shows in the spreads; the load says how much.
double load_average() {
    double load = 0;
    if (std::FILE* loadavg = std::fopen("/proc/loadavg", "r")) {
        // The first number in the file is the average over the last minute.
        if (std::fscanf(loadavg, "%lf", &load) != 1) {
            load = 0;
        }
        std::fclose(loadavg);
    }
    return load;
}

void print_header(const Options& options, double load_at_start) {
    char date[64];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    const char* threads = std::getenv("LP_NUM_THREADS");
    // glGetString answers for the current GL context, so a window has to be made current first.
    glutSetWindow(main_window);
    std::printf("dravelle frame benchmark, %s\n", date);
    std::printf("CPU: %s, %ld cores, load average %.1f at the start, %.1f at the end\n",
                cpu_name().c_str(), sysconf(_SC_NPROCESSORS_ONLN), load_at_start, load_average());
    std::printf("GL: %s, %s; LP_NUM_THREADS=%s\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                threads != nullptr ? threads : "unset");
    std::printf(
        "Windows: Driver View 300 x 300, main 600 x 400, top view camera; seed %u; "
        "%d rounds of %d timed frames per set; counts over %d steady frames\n\n",
        options.seed, options.rounds, options.frames, options.count_frames);
}

void print_frames() {
    std::printf(
        "Per frame of each window: ms, median [10th-90th percentile] and ratio to "
        "nothing on. Per steady frame of both windows: counts from our code / from "
        "the GL driver, GLU, freeglut and X.\n\n");
    std::printf(
        "| feature set | Driver View ms | x | main ms | x | pictures opened | files "
        "opened | textures made | textures uploaded | quadrics made | lists compiled | "
        "heap allocations |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int i = 0; i < SET_COUNT; ++i) {
        SetResult& r = results[i];
        std::printf("| %s |", FEATURE_SETS[i].name);
        for (int w = 0; w < WINDOWS; ++w) {
            const Spread& s = r.spread[w];
            // Each ratio is taken within the same window, so the "nothing on" row shows 1.00 in
            // both. A median of 0 gives 0.0 instead of a division by zero.
            const double none = results[NOTHING_ON].spread[w].median;
            std::printf(" %.2f [%.2f-%.2f] | %.2f |", s.median, s.low, s.high,
                        none > 0 ? s.median / none : 0.0);
        }
        // The order must match the column titles printed above. "list names made" has no column,
        // though print_goals still checks it.
        for (CountedEvent e :
             {EVENT_PICTURE_OPEN, EVENT_FILE_OPEN, EVENT_TEXTURE_MADE, EVENT_TEXTURE_UPLOAD,
              EVENT_QUADRIC_MADE, EVENT_LIST_COMPILED, EVENT_ALLOCATION}) {
            std::printf(" %s |", format_count(r.per_frame_ours[e], r.per_frame_theirs[e]).c_str());
        }
        std::printf("\n");
    }
}

// Indexed by event kind, so the order must follow the event enumeration in counting.h.
const char* const EVENT_NAMES[EVENT_KINDS] = {
    "heap allocations",  "files opened",  "pictures opened", "textures made",
    "textures uploaded", "quadrics made", "lists compiled",  "list names made"};

void print_origins(const Options& options) {
    std::printf(
        "\nWhere the counts come from, per steady frame of both windows, everything "
        "on:\n");
    for (const CountedOrigin& origin : results[EVERYTHING_ON].origins) {
        std::string line;
        // Builds a list of the kinds that occurred, with a comma before every part but the first,
        // such as "2 heap allocations, 1 files opened".
        for (int e = 0; e < EVENT_KINDS; ++e) {
            if (origin.events[e] == 0) {
                continue;
            }
            char part[64];
            std::snprintf(part, sizeof part, "%s%g %s", line.empty() ? "" : ", ",
                          static_cast<double>(origin.events[e]) / options.count_frames,
                          EVENT_NAMES[e]);
            line += part;
        }
        std::printf("- %s: %s\n", origin.ours ? "our code" : origin.library, line.c_str());
    }
}

void print_small_figures() {
    std::printf("\n| small figure (Google Benchmark) | time |\n|---|---|\n");
    for (const SmallFigure& figure : small_figures) {
        std::string name = figure.name;
        std::string extra;
        // Tests for the prefix; 7 is the length of "decode ", so "decode banner.rgb" leaves
        // "banner.rgb" for the size lookup.
        if (name.rfind("decode ", 0) == 0) {
            extra = " (" + picture_size(name.c_str() + 7) + ")";
        }
        // Chooses a readable unit: 0.25 prints as 250 ns, 250 as 250.0 us and 2500 as 2.50 ms.
        if (figure.microseconds < 1) {
            std::printf("| %s%s | %.0f ns |\n", name.c_str(), extra.c_str(),
                        figure.microseconds * 1000);
        } else if (figure.microseconds < 1000) {
            std::printf("| %s%s | %.1f us |\n", name.c_str(), extra.c_str(), figure.microseconds);
        } else {
            std::printf("| %s%s | %.2f ms |\n", name.c_str(), extra.c_str(),
                        figure.microseconds / 1000);
        }
    }
}

void print_goals() {
    std::printf("\n| goal | Driver View | main | met |\n|---|---|---|---|\n");
    const auto ratio = [](int a, int b, int w) {
        const double base = results[b].spread[w].median;
        return base > 0 ? results[a].spread[w].median / base : 0.0;
    };
    struct Goal {
        const char* name;
        int set, base;
        double limit;
        // True when limit is a ceiling, false when it is a floor, as for the reload design, which
        // is expected to be slower.
        bool at_most;
    };
    const Goal goals[] = {
        {"everything on within 1.5 x nothing on", EVERYTHING_ON, NOTHING_ON, 1.5, true},
        {"nothing on within 4 x the floor", NOTHING_ON, FLOOR, 4, true},
        {"reload design at least 5 x slower than ours, everything on", RELOAD_DESIGN, EVERYTHING_ON,
         5, false},
    };
    for (const Goal& goal : goals) {
        const double d = ratio(goal.set, goal.base, DRIVER);
        const double m = ratio(goal.set, goal.base, MAIN);
        // Both windows have to meet the limit: 1.4 and 1.6 against a ceiling of 1.5 give "NO".
        const bool met =
            goal.at_most ? d <= goal.limit && m <= goal.limit : d >= goal.limit && m >= goal.limit;
        std::printf("| %s | %.2f x | %.2f x | %s |\n", goal.name, d, m, met ? "yes" : "NO");
    }
    // Counts the pairs of feature set and event kind that are not zero, not the events themselves.
    // A single one fails the goal.
    long ours = 0;
    for (int i = 0; i < SET_COUNT; ++i) {
        if (i == RELOAD_DESIGN) {
            continue;  // its loads are the benchmark's own, on purpose
        }
        for (double count : results[i].per_frame_ours) {
            ours += count > 0 ? 1 : 0;
        }
    }
    std::printf(
        "| no file opened, texture, quadric, list or allocation made by our code in a "
        "steady frame, in any feature set | | | %s |\n",
        ours == 0 ? "yes" : "NO");

    // A pass of the loop draws both windows; its recording is set against
    // one frame of either window.
    for (const char* name : {RECORDING_TICK, RECORDING_TICK_WITH_KEY}) {
        // Stays at -1 when the figure was filtered out or its benchmark failed. Should a name
        // occur more than once, the last entry counts.
        double us = -1;
        for (const SmallFigure& figure : small_figures) {
            us = figure.name == name ? figure.microseconds : us;
        }
        // The frame's median is in ms, so it is multiplied by 1000 to match: 20 us against a 4 ms
        // frame is 100 x 20 / 4000 = 0.5 %.
        const double d = 100 * us / (1000 * results[EVERYTHING_ON].spread[DRIVER].median);
        const double m = 100 * us / (1000 * results[EVERYTHING_ON].spread[MAIN].median);
        // The test for us >= 0 is needed because a missing figure gives a negative percentage,
        // which would pass as below 1.
        std::printf("| %s within 1 %% of a frame with everything on | %.3f %% | %.3f %% | %s |\n",
                    name, d, m, us >= 0 && d < 1 && m < 1 ? "yes" : "NO");
    }
}

// The frame benchmark's own options (Google Benchmark takes its --benchmark_
// ones first).
constexpr OptionSpec BENCH_OPTIONS[] = {
    {"--rounds", true},       {"--frames", true},   {"--warmup", true},
    {"--count-frames", true}, {"--seed", true},     {"--pictures", true},
    {"--help", false},        {"--version", false}, {"--ab", false},
};

// --help and --version come before Google Benchmark reads the line, whose
// own --help would answer instead.
void answer_help_or_version(int argc, char** argv) {
    OptionReader reader(argc, argv);
    while (reader.next()) {
        const bool asked = reader.name() == "--help" || reader.name() == "--version";
        // Rejects forms such as --help=x instead of quietly ignoring the value.
        if (asked && reader.has_inline_value()) {
            std::exit(report_usage_error(stderr, "bench", reader.name() + " takes no value"));
        }
        if (reader.name() == "--help") {
            std::printf(
                "usage: %s [--rounds N] [--frames N] [--warmup N] [--count-frames N] "
                "[--seed N] [--pictures DIR] [--benchmark_...]\n"
                "       %s --ab [--rounds N] [--block N] [--warmup N] [--only TEXT] "
                "[--starts N] [--program PATH] [--seed N] [--pictures DIR]\n"
                "       %s --ab-serve --only TEXT [--warmup N] [--seed N] [--pictures DIR]\n"
                "See BENCHMARKS.md for what each measures.\n",
                argv[0], argv[0], argv[0]);
            std::exit(EXIT_DONE);
        }
        if (reader.name() == "--version") {
            std::printf("bench %s\n", DRAVELLE_VERSION_TEXT);
            std::exit(EXIT_DONE);
        }
    }
}

Options parse_options(int argc, char** argv) {
    Options options;
    OptionReader reader(argc, argv);
    while (reader.next()) {
        const std::string& name = reader.name();
        const OptionSpec* spec = find_option(BENCH_OPTIONS, name);
        // The table's options without a value are dealt with in main before this runs, so one that
        // still gets here is reported like an unknown name.
        if (spec == nullptr || !spec->takes_value) {
            std::exit(report_usage_error(stderr, "bench", "unknown option '" + name + "'"));
        }
        std::string value;
        if (!reader.value(value)) {
            std::exit(report_usage_error(stderr, "bench", name + " needs a value"));
        }
        if (name == "--rounds") {
            options.rounds = static_cast<int>(number_option(name, value, 1));
        } else if (name == "--frames") {
            options.frames = static_cast<int>(number_option(name, value, 1));
        } else if (name == "--warmup") {
            options.warmup = static_cast<int>(number_option(name, value, 0));
        } else if (name == "--count-frames") {
            options.count_frames = static_cast<int>(number_option(name, value, 1));
        } else if (name == "--seed") {
            options.seed = seed_option(value);
        } else if (name == "--pictures") {
            options.pictures = value;
        } else {
            std::exit(report_usage_error(stderr, "bench", "unknown option '" + name + "'"));
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    answer_help_or_version(argc, argv);
    // Comes before Google Benchmark's start because the A/B mode reads the whole command line with
    // a parser of its own.
    if (ab_mode_requested(argc, argv)) {
        return run_ab_mode(argc, argv);
    }
    // Removes the --benchmark_ options it knows from argv, which parse_options would otherwise
    // refuse.
    benchmark::Initialize(&argc, argv);
    const Options options = parse_options(argc, argv);
    // Checked here because glutInit ends the process itself when it cannot open a display.
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr,
                     "bench: no X display; run it on one, e.g. scripts/with_xvfb.sh "
                     "build/bench\n");
        return 1;
    }
    // Has to come before the race starts and before any picture is decoded, since the file names
    // are relative to this folder.
    if (chdir(options.pictures.c_str()) != 0) {
        std::perror(options.pictures.c_str());
        return 1;
    }

    // GLUT is shown only the program's name, so it does not try to interpret the benchmark's
    // options.
    int glut_argc = 1;
    glutInit(&glut_argc, argv);
    start_race(options.seed);
    time_frames();
    const double load_at_start = load_average();
    // The windows map and take their size before anything is timed.
    run_main_loops(10);

    // Rounds over every set in turn, so slow drifts of the machine spread
    // over all of them alike. The first visit of a set loads its pictures.
    for (int round = 0; round < options.rounds; ++round) {
        for (int i = 0; i < SET_COUNT; ++i) {
            // With the default warm-up this makes 25 untimed passes in the first round and 5 in
            // the later ones.
            time_set(i, options, round == 0 ? options.warmup + 20 : options.warmup);
        }
    }
    // Counting waits until all the timing is over, so by now every set has been drawn in each
    // round and its first-use loading lies behind it.
    for (int i = 0; i < SET_COUNT; ++i) {
        count_set(i, options);
        for (int w = 0; w < WINDOWS; ++w) {
            results[i].spread[w] = spread_of(results[i].ms[w]);
        }
    }
    // The last set counted leaves the reload design switched on; this turns it off before the
    // small figures run.
    apply(FEATURE_SETS[NOTHING_ON]);
    run_small_figures();

    // Printing comes after all measuring. The goals need the spreads, the counts and the small
    // figures together, and the header's second load average is read only now.
    print_header(options, load_at_start);
    print_frames();
    print_origins(options);
    print_small_figures();
    print_goals();
    return 0;
}
