// Soak run: both windows drawn by the program's own race driver for
// a fixed time while every menu toggle cycles, the car model switches, car2
// crashes and the race resets, the cameras change, the information picture
// comes and goes and the picture files are replaced on disk. It fails on any
// GL error, on a frame that stalls, and on memory or GL objects that keep
// growing once every combination of toggles has been drawn.
//
//   soak_tests PICTURES_DIR [--seconds S] [--min-frames N] [--verbose]
//   soak_tests PICTURES_DIR --reload-cycles N [--verbose]
//   soak_tests PICTURES_DIR --big-picture-cycles N [--verbose]
//
// The second form runs only the reload phase: every picture replaced and put
// back N times with everything on in both windows, failing when memory grows
// with the cycles; the third only the big-picture phase: "gravel1.rgb"
// replaced by a 4096-square picture and back N times with the track textured
// in both windows, failing when resident memory keeps growing with the
// cycles. Both count cycles, not seconds, so a machine's load cannot change
// how many reloads a leak has to show in.
//
// The pictures are copied to a temporary folder, the run's working
// directory, so replacing them leaves the build's own files alone.
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/camera_keys.h"
#include "app/input.h"
#include "app/menu.h"
#include "app/race_driver.h"
#include "app/replay/race_session.h"
#include "app/shell_state.h"
#include "app/startup.h"
#include "app/toggles.h"
#include "base/process_exit.h"
#include "gfx/glut_api.h"
#include "image/sgi_reader.h"
#include "image/sgi_writer.h"
#include "render/scene_passes.h"
#include "sim/car_state.h"
#include "sim/random.h"

// Under AddressSanitizer the allocator keeps freed memory in quarantine, so
// memory is left to LeakSanitizer there.
#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif
#ifdef SOAK_UNDER_ASAN
constexpr bool CHECK_MEMORY = false;
#else
constexpr bool CHECK_MEMORY = true;
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned int SOAK_SEED = 20261222;
constexpr double DEFAULT_SECONDS = 60;
constexpr long DEFAULT_MIN_FRAMES = 1000;

// One toggle flips every this many frames of each window.
constexpr int FRAMES_PER_STEP = 1;
// A loop of one tick and a frame of each window taking longer than this is
// a stall; a loop stuck for STALL_ABORT_SECONDS is ended by the watchdog.
constexpr double STALL_SECONDS = 5;
constexpr unsigned int STALL_ABORT_SECONDS = 30;
// Growth allowed after the warm-up, of resident memory and of heap bytes in
// use. The GL driver's own caches (llvmpipe's texture storage, shader
// variants, vertex and bin buffers) keep growing in steps of about 1 MiB at
// ever longer intervals, levelling off near +3.5 MiB of heap after some 7000
// frames here; every allocation made after the warm-up and still live at the
// end is the driver's. So the growth is the median of the first
// SETTLED_SAMPLES readings after the warm-up, taken at fixed step numbers
// whatever the machine's load, against the warm-up, within a few MiB: a
// leaked texture or picture per frame is megabytes within seconds. Leaks per
// reload are left to the reload phase, which counts many more reloads.
constexpr long RSS_ALLOWANCE_KIB = 12 * 1024;
constexpr long HEAP_ALLOWANCE_KIB = 6 * 1024;
constexpr std::size_t SETTLED_SAMPLES = 3;
// A window not redrawn for this many loops in a row has stopped.
constexpr long MAX_LOOPS_WITHOUT_FRAME = 100;
// GL names probed for live textures and display lists.
constexpr GLuint NAMES_PROBED = 4096;

// The toggles the menu flips, walked in Gray-code order: each step flips one
// of them, and one cycle of 2^9 steps draws every combination once.
constexpr int CYCLED_CHOICES[] = {SURFACE_CHOICE, TRACK_CHOICE, BUILDING_CHOICE,
                                  SIGN_CHOICE,    FOG_CHOICE,   REFLECT_CHOICE,
                                  SHADOW_CHOICE,  CAR_CHOICE,   PROGRAM_CHOICE};
constexpr int CYCLED_COUNT = sizeof CYCLED_CHOICES / sizeof CYCLED_CHOICES[0];
constexpr long STEPS_PER_CYCLE = 1L << CYCLED_COUNT;
// Memory is read this often after the warm-up.
constexpr long SAMPLE_EVERY = 64;

// Every so many steps: a camera key, a picture replaced, a crash, debug mode
// for a while, all features off.
constexpr long CAMERA_EVERY = 5;
constexpr long PICTURE_EVERY = 7;
constexpr long CRASH_EVERY = 61;
constexpr long CRASH_RESET_AFTER = 20;
constexpr long DEBUG_EVERY = 97;
constexpr long DEBUG_STEPS = 3;
constexpr long ALL_OFF_EVERY = 211;

constexpr const char* PICTURE_FILES[] = {"gravel1.rgb", "grass2.rgb",  "stone3.rgb",  "duvidov.rgb",
                                         "vok_id.rgb",  "dorvane.rgb", "vok_dis.rgb", "opengl1.rgb",
                                         "banner.rgb",  "info.rgb"};

struct Options {
    std::filesystem::path pictures;
    double seconds = DEFAULT_SECONDS;
    long min_frames = DEFAULT_MIN_FRAMES;
    long reload_cycles = 0;       // nonzero: the reload phase only
    long big_picture_cycles = 0;  // nonzero: the big-picture phase only
    bool verbose = false;         // every memory reading, not only the first and last
};

// What a window reported while it was drawn.
struct WindowRecord {
    long frames = 0;
    long frames_before_loop = 0;
    long loops_without_frame = 0;
    GLenum first_error = GL_NO_ERROR;
    long error_frame = 0;
};

WindowRecord driver_record;
WindowRecord main_record;
std::filesystem::path work_folder;

void remove_work_folder() {
    if (!work_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(work_folder, ignored);
    }
}

// Called between or inside frames, so the process ends without exit's
// teardown of freeglut and the GL driver; the work folder goes first.
[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "soak: FAILED: %s\n", why.c_str());
    remove_work_folder();
    end_process_now(1);
}

extern "C" void on_watchdog(int) {
    static const char line[] = "soak: FAILED: a frame stalled (no progress for 30 s)\n";
    ssize_t ignored = write(STDERR_FILENO, line, sizeof line - 1);
    (void)ignored;
    _exit(1);
}

Options parse_options(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PICTURES_DIR [--seconds S] [--min-frames N] [--verbose]\n",
                     argv[0]);
        std::exit(2);
    }
    Options options;
    options.pictures = argv[1];
    for (int i = 2; i < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--verbose") {
            options.verbose = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            fail(name + " needs a value");
        }
        if (name == "--seconds") {
            options.seconds = std::atof(argv[i + 1]);
        } else if (name == "--min-frames") {
            options.min_frames = std::atol(argv[i + 1]);
        } else if (name == "--reload-cycles") {
            options.reload_cycles = std::atol(argv[i + 1]);
        } else if (name == "--big-picture-cycles") {
            options.big_picture_cycles = std::atol(argv[i + 1]);
        } else {
            fail("unknown option " + name);
        }
    }
    return options;
}

// ---- Pictures on disk --------------------------------------------------

// The original picture and two replacements: its colours inverted, and a
// quarter of it (half each side), so a reload meets both new contents and a
// new size.
struct PictureVariants {
    const char* name;
    std::vector<unsigned char> original;
    int width = 0;
    int height = 0;
    int next = 1;
};

std::vector<PictureVariants> pictures;

void copy_pictures(const std::filesystem::path& from) {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp != nullptr ? tmp : "/tmp") + "/dravelle_soak_XXXXXX";
    std::vector<char> buffer(templ.begin(), templ.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        fail("cannot make " + templ + ": " + std::strerror(errno));
    }
    work_folder = buffer.data();
    std::atexit(remove_work_folder);
    for (const char* name : PICTURE_FILES) {
        std::error_code error;
        std::filesystem::copy_file(from / name, work_folder / name, error);
        if (error) {
            fail("cannot copy " + (from / name).string() + ": " + error.message());
        }
    }
    if (chdir(work_folder.c_str()) != 0) {
        fail("cannot enter " + work_folder.string());
    }
    for (const char* name : PICTURE_FILES) {
        std::int32_t width = 0, height = 0, components = 0;
        unsigned char* pixels = load_rgba_image(name, &width, &height, &components);
        if (pixels == nullptr) {
            fail(std::string("no memory for ") + name);
        }
        PictureVariants variants;
        variants.name = name;
        variants.width = width;
        variants.height = height;
        variants.original.assign(pixels, pixels + std::size_t{4} * width * height);
        std::free(pixels);
        pictures.push_back(std::move(variants));
    }
}

// Writes beside the file and renames it into place, as dravelle-sgiconv does, so the
// program never meets a half-written picture.
void write_picture(const char* name, const unsigned char* pixels, int width, int height) {
    const std::string temporary = std::string(".") + name + ".new";
    if (!write_sgi_image(temporary.c_str(), pixels, width, height, 4, SgiStorage::rle) ||
        std::rename(temporary.c_str(), name) != 0) {
        fail(std::string("cannot replace ") + name);
    }
}

std::vector<unsigned char> replacement;  // reused: the soak's own memory stays flat

// Every picture back to its original, so that memory is compared with the
// same pictures loaded each time.
void restore_pictures() {
    for (PictureVariants& picture : pictures) {
        write_picture(picture.name, picture.original.data(), picture.width, picture.height);
        picture.next = 1;
    }
}

void replace_picture(PictureVariants& picture) {
    const int variant = picture.next;
    picture.next = (picture.next + 1) % 3;
    const unsigned char* source = picture.original.data();
    int width = picture.width;
    int height = picture.height;
    if (variant == 0) {
        write_picture(picture.name, source, width, height);
        return;
    }
    replacement.assign(picture.original.begin(), picture.original.end());
    if (variant == 1) {
        for (std::size_t i = 0; i < replacement.size(); ++i) {
            if (i % 4 != 3) {
                replacement[i] = static_cast<unsigned char>(255 - replacement[i]);
            }
        }
    } else {
        const int half_width = width > 1 ? width / 2 : 1;
        const int half_height = height > 1 ? height / 2 : 1;
        for (int y = 0; y < half_height; ++y) {
            for (int x = 0; x < half_width; ++x) {
                std::memcpy(&replacement[(std::size_t{4} * (y * half_width + x))],
                            &source[std::size_t{4} * (2 * y * width + 2 * x)], 4);
            }
        }
        width = half_width;
        height = half_height;
    }
    write_picture(picture.name, replacement.data(), width, height);
}

// ---- Frames -------------------------------------------------------------

// After each frame the race driver draws: the window's GL errors drained.
void check_frame(RaceWindow window, double) {
    WindowRecord& record = window == RaceWindow::driver ? driver_record : main_record;
    ++record.frames;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        if (record.first_error == GL_NO_ERROR) {
            record.first_error = error;
            record.error_frame = record.frames;
        }
    }
}

std::string toggle_state() {
    char line[256];
    std::snprintf(line, sizeof line,
                  "surface %d track %d buildings %d signs %d fog %d reflections %d shadows %d "
                  "primary %d info %d debug %d crashed %d",
                  environment.surface_textured, environment.track_textured,
                  environment.buildings_textured, environment.signs_textured, fog_on,
                  reflections_on, shadows_on, primary_model_on, show_info, debug_mode, crashed);
    return line;
}

// One pass of the program's main loop: the idle tick, then the events and
// the redisplays of both windows.
void run_loop() {
    const Clock::time_point start = Clock::now();
    alarm(STALL_ABORT_SECONDS);
    race_step();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (seconds > STALL_SECONDS) {
        fail("one frame of each window took " + std::to_string(seconds) + " s");
    }
    for (WindowRecord* record : {&driver_record, &main_record}) {
        const std::string window = record == &driver_record ? "Driver View" : "main";
        if (record->first_error != GL_NO_ERROR) {
            fail(window + " window: GL error " + std::to_string(record->first_error) +
                 " at frame " + std::to_string(record->error_frame) + " (" + toggle_state() + ")");
        }
        record->loops_without_frame =
            record->frames == record->frames_before_loop ? record->loops_without_frame + 1 : 0;
        record->frames_before_loop = record->frames;
        if (record->loops_without_frame > MAX_LOOPS_WITHOUT_FRAME) {
            fail(window + " window stopped being redrawn (" + toggle_state() + ")");
        }
    }
}

// ---- Memory and GL objects ---------------------------------------------

long resident_kib() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (statm == nullptr || std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
        fail("cannot read /proc/self/statm");
    }
    std::fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Resident memory once the C library has handed its free heap back. Big
// pictures' buffers come and go in sizes round glibc's moving mmap
// threshold, so freed ones may stay in the heap for a while, a step of up to
// half a big texture at a cycle that depends on the driver's timing (earlier
// or later when the passes are flushed one by one); trimmed, only what is
// still in use counts.
long resident_after_trim_kib() {
    malloc_trim(0);
    return resident_kib();
}

long heap_in_use_kib() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

struct GlObjects {
    long textures = 0;
    long lists = 0;
};

GlObjects live_objects(int window) {
    glutSetWindow(window);
    GlObjects objects;
    for (GLuint name = 1; name <= NAMES_PROBED; ++name) {
        objects.textures += glIsTexture(name) ? 1 : 0;
        objects.lists += glIsList(name) ? 1 : 0;
    }
    return objects;
}

struct Sample {
    long rss_kib;
    long heap_kib;
    GlObjects driver;
    GlObjects main;
};

// Loops run after the pictures are restored, so both windows have reloaded
// them before memory is read.
constexpr int SETTLE_LOOPS = 3;

// The feature toggles that decide what is loaded and drawn.
struct Features {
    int surface, track, buildings, signs, fog, reflections, shadows, info;
};

Features current_features() {
    return {environment.surface_textured,
            environment.track_textured,
            environment.buildings_textured,
            environment.signs_textured,
            fog_on,
            reflections_on,
            shadows_on,
            show_info};
}

void set_features(const Features& f) {
    environment.surface_textured = f.surface;
    environment.track_textured = f.track;
    environment.buildings_textured = f.buildings;
    environment.signs_textured = f.signs;
    fog_on = f.fog;
    reflections_on = f.reflections;
    shadows_on = f.shadows;
    show_info = f.info;
}

// Memory read with the same pictures, the original ones, and everything on,
// so the picture read last (which the program keeps) is the same every time.
Sample sample() {
    const Features features = current_features();
    set_features({1, 1, 1, 1, 1, 1, 1, 1});
    restore_pictures();
    for (int i = 0; i < SETTLE_LOOPS; ++i) {
        run_loop();
    }
    const Sample s = {resident_after_trim_kib(), heap_in_use_kib(), live_objects(driver_window),
                      live_objects(main_window)};
    set_features(features);
    return s;
}

// ---- Big pictures ----------------------------------------------------------

// Each window uploads a 64 MiB texture for every big picture it meets and
// must free it when the original comes back. Cycles before the judged ones
// let the driver's own caches settle; after them resident memory may move by
// less than half of one big texture, which a texture kept per cycle (or even
// per few cycles) exceeds many times over.
constexpr int BIG_SIDE = 4096;
constexpr const char* BIG_PICTURE_FILE = "gravel1.rgb";
constexpr long BIG_WARM_CYCLES = 3;
constexpr long BIG_ALLOWANCE_KIB = std::int64_t{BIG_SIDE} * BIG_SIDE * 4 / 1024 / 2;

// A picture unlike the original at every pixel, cheap to make.
std::vector<unsigned char> big_picture() {
    std::vector<unsigned char> pixels(std::size_t{4} * BIG_SIDE * BIG_SIDE);
    for (int y = 0; y < BIG_SIDE; ++y) {
        for (int x = 0; x < BIG_SIDE; ++x) {
            unsigned char* p = &pixels[std::size_t{4} * (std::size_t{BIG_SIDE} * y + x)];
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = static_cast<unsigned char>(x ^ y);
            p[3] = 255;
        }
    }
    return pixels;
}

void run_big_picture_cycles(long cycles, bool verbose) {
    const auto original = std::find_if(pictures.begin(), pictures.end(), [](const auto& p) {
        return std::strcmp(p.name, BIG_PICTURE_FILE) == 0;
    });
    if (original == pictures.end()) {
        fail(std::string("no ") + BIG_PICTURE_FILE + " among the pictures");
    }
    const std::vector<unsigned char> big = big_picture();
    // The track textured, nothing else: both windows show the gravel, and the
    // Driver View draws its readout as always.
    set_features({0, 1, 0, 0, 0, 0, 0, 0});
    for (int i = 0; i < SETTLE_LOOPS; ++i) {
        run_loop();
    }
    const long before = resident_after_trim_kib();
    long warm = before;
    long peak = before;
    for (long cycle = 1; cycle <= cycles; ++cycle) {
        write_picture(BIG_PICTURE_FILE, big.data(), BIG_SIDE, BIG_SIDE);
        for (int i = 0; i < SETTLE_LOOPS; ++i) {
            run_loop();
        }
        write_picture(BIG_PICTURE_FILE, original->original.data(), original->width,
                      original->height);
        for (int i = 0; i < SETTLE_LOOPS; ++i) {
            run_loop();
        }
        const long now = resident_after_trim_kib();
        peak = std::max(peak, now);
        if (verbose) {
            std::fprintf(stderr, "soak: big picture cycle %3ld: resident %7ld KiB\n", cycle, now);
        }
        if (cycle == std::min(BIG_WARM_CYCLES, cycles)) {
            warm = now;
        }
    }
    const long end = resident_after_trim_kib();
    std::fprintf(stderr,
                 "soak: %ld cycles of a %d-square %s and back: resident %ld KiB before, %ld KiB "
                 "after cycle %ld, %ld KiB at the end (peak %ld KiB)\n",
                 cycles, BIG_SIDE, BIG_PICTURE_FILE, before, warm,
                 std::min(BIG_WARM_CYCLES, cycles), end, peak);
    if (driver_record.frames == 0 || main_record.frames == 0) {
        fail("a window was never drawn");
    }
    if (CHECK_MEMORY && end - warm > BIG_ALLOWANCE_KIB) {
        fail("resident memory grew by " + std::to_string(end - warm) + " KiB over " +
             std::to_string(cycles - BIG_WARM_CYCLES) + " cycles of a big picture (allowed " +
             std::to_string(BIG_ALLOWANCE_KIB) + ")");
    }
    std::fprintf(stderr, "soak: passed\n");
}

// ---- Reloads counted in cycles ---------------------------------------------

// Each cycle replaces every picture (its colours inverted in odd cycles, a
// quarter of it in even ones) and then puts the originals back, with every
// feature on: each window reads each picture it shows twice a cycle, the
// main window the information picture too. Memory is read after every
// cycle, once the C library has handed its free heap back, and judged at
// fixed cycle numbers: the median of three readings after the warm cycles
// (which fill the driver's caches) against the median of the last three.
// Between readings the driver moves by steps of up to 3 MiB that come and go
// over a few cycles; a picture kept per reload adds at least 200 KiB a cycle
// (the smallest pictures, 128 square, in both windows), 6.8 MiB over the 34
// cycles judged by default, and the information picture 1.1 MiB a cycle.
constexpr long RELOAD_WARM_CYCLES = 4;
constexpr long RELOAD_JUDGED_READINGS = 3;
constexpr long RELOAD_ALLOWANCE_KIB = 4096;

struct Reading {
    long rss_kib;
    long heap_kib;
};

// The medians of readings [first, first + RELOAD_JUDGED_READINGS).
Reading median_reading(const std::vector<Reading>& readings, std::size_t first) {
    std::vector<long> rss, heap;
    for (std::size_t i = first; i < first + RELOAD_JUDGED_READINGS; ++i) {
        rss.push_back(readings[i].rss_kib);
        heap.push_back(readings[i].heap_kib);
    }
    std::sort(rss.begin(), rss.end());
    std::sort(heap.begin(), heap.end());
    return {rss[rss.size() / 2], heap[heap.size() / 2]};
}

void run_reload_cycles(long cycles, bool verbose) {
    if (cycles < RELOAD_WARM_CYCLES + 2 * RELOAD_JUDGED_READINGS) {
        fail("--reload-cycles needs at least " +
             std::to_string(RELOAD_WARM_CYCLES + 2 * RELOAD_JUDGED_READINGS));
    }
    set_features({1, 1, 1, 1, 1, 1, 1, 1});
    restore_pictures();
    for (int i = 0; i < SETTLE_LOOPS; ++i) {
        run_loop();
    }
    std::vector<Reading> readings;  // readings[c - 1]: after cycle c
    readings.reserve(static_cast<std::size_t>(cycles));
    for (long cycle = 1; cycle <= cycles; ++cycle) {
        const long frames_before = std::min(driver_record.frames, main_record.frames);
        for (PictureVariants& picture : pictures) {
            picture.next = cycle % 2 == 1 ? 1 : 2;
            replace_picture(picture);
        }
        for (int i = 0; i < SETTLE_LOOPS; ++i) {
            run_loop();
        }
        restore_pictures();
        for (int i = 0; i < SETTLE_LOOPS; ++i) {
            run_loop();
        }
        // Each window drew both the replaced and the original pictures.
        if (std::min(driver_record.frames, main_record.frames) < frames_before + 2) {
            fail("a window was not redrawn in reload cycle " + std::to_string(cycle));
        }
        readings.push_back({resident_after_trim_kib(), heap_in_use_kib()});
        if (verbose) {
            std::fprintf(stderr, "soak: reload cycle %3ld: resident %7ld KiB, heap %7ld KiB\n",
                         cycle, readings.back().rss_kib, readings.back().heap_kib);
        }
    }
    const std::size_t last_first = readings.size() - RELOAD_JUDGED_READINGS;
    const Reading warm = median_reading(readings, RELOAD_WARM_CYCLES - 1);
    const Reading end = median_reading(readings, last_first);
    const long rss_growth = end.rss_kib - warm.rss_kib;
    const long heap_growth = end.heap_kib - warm.heap_kib;
    const std::string span = "cycles " + std::to_string(RELOAD_WARM_CYCLES) + "-" +
                             std::to_string(RELOAD_WARM_CYCLES + RELOAD_JUDGED_READINGS - 1) +
                             " to " + std::to_string(last_first + 1) + "-" + std::to_string(cycles);
    std::fprintf(stderr,
                 "soak: %ld reload cycles of all %zu pictures, %s: resident %ld to %ld KiB "
                 "(%+ld), heap in use %ld to %ld KiB (%+ld)\n",
                 cycles, pictures.size(), span.c_str(), warm.rss_kib, end.rss_kib, rss_growth,
                 warm.heap_kib, end.heap_kib, heap_growth);
    if (CHECK_MEMORY && rss_growth > RELOAD_ALLOWANCE_KIB) {
        fail("resident memory grew by " + std::to_string(rss_growth) + " KiB over reload " + span +
             " (allowed " + std::to_string(RELOAD_ALLOWANCE_KIB) + ")");
    }
    if (CHECK_MEMORY && heap_growth > RELOAD_ALLOWANCE_KIB) {
        fail("heap in use grew by " + std::to_string(heap_growth) + " KiB over reload " + span +
             " (allowed " + std::to_string(RELOAD_ALLOWANCE_KIB) + ")");
    }
    std::fprintf(stderr, "soak: passed\n");
}

// ---- The schedule ---------------------------------------------------------

// Which toggle the Gray code flips at step `step` (1-based): the lowest set
// bit of the step number.
int gray_code_flip(long step) {
    int bit = 0;
    while (((step >> bit) & 1) == 0) {
        ++bit;
    }
    return bit % CYCLED_COUNT;
}

struct Counters {
    long crashes = 0;
    long resets = 0;
    long replacements = 0;
};

// car2 parked across car1's nose: the next tick's range and contact tests see
// the cars touching. Waiting for car1 to come round takes too long here.
void force_crash() {
    car2.pos_x = car1.pos_x;
    car2.pos_z = car1.pos_z - 0.3f;
}

void run_step(long step, Counters& counters) {
    handle_menu(CYCLED_CHOICES[gray_code_flip(step)]);

    if (step % CAMERA_EVERY == 0) {
        // Every camera key in turn.
        const CameraKey& key = CAMERA_KEYS[step / CAMERA_EVERY % CAMERA_KEY_COUNT];
        if (key.special) {
            handle_special_key(key.code, 0, 0);
        } else {
            handle_key(static_cast<unsigned char>(key.code), 0, 0);
        }
    }
    if (step % PICTURE_EVERY == 0) {
        replace_picture(pictures[static_cast<std::size_t>(step / PICTURE_EVERY) % pictures.size()]);
        ++counters.replacements;
    }
    // car2 drives and steers between crashes.
    if (step % CRASH_EVERY == 1) {
        handle_key('a', 0, 0);
        handle_key('a', 0, 0);
    }
    handle_mouse_motion(static_cast<int>(300 + (step % 16 < 8 ? step % 8 : -(step % 8))), 200);
    if (step % CRASH_EVERY == 0) {
        force_crash();
    }
    if (step % CRASH_EVERY == CRASH_RESET_AFTER) {
        if (crashed == 1) {
            ++counters.crashes;
        }
        handle_key('r', 0, 0);
        ++counters.resets;
    }
    if (step % DEBUG_EVERY == 0 || step % DEBUG_EVERY == DEBUG_STEPS) {
        handle_menu(DEBUG_CHOICE);
    }
    if (step % ALL_OFF_EVERY == 0) {
        handle_menu(ALL_OFF_CHOICE);
    }
}

// The median of the first SETTLED_SAMPLES readings (of all, if fewer).
long settled(std::vector<long> readings) {
    if (readings.empty()) {
        return 0;
    }
    const std::size_t keep = std::min(readings.size(), SETTLED_SAMPLES);
    std::vector<long> first(readings.begin(), readings.begin() + static_cast<std::ptrdiff_t>(keep));
    std::sort(first.begin(), first.end());
    return first[keep / 2];
}

void report_sample(const char* when, const Sample& s) {
    std::fprintf(stderr,
                 "soak: %-10s resident %6ld KiB, heap in use %6ld KiB; textures / lists: "
                 "Driver View %ld / %ld, main %ld / %ld\n",
                 when, s.rss_kib, s.heap_kib, s.driver.textures, s.driver.lists, s.main.textures,
                 s.main.lists);
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    copy_pictures(options.pictures);
    // Debug mode prints every tick; the soak's own lines go to stderr.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        fail("cannot silence the standard output");
    }
    std::signal(SIGALRM, on_watchdog);

    glutInit(&argc, argv);
    start_race(SOAK_SEED);
    RaceHooks hooks;
    hooks.frame_drawn = check_frame;
    set_race_hooks(std::move(hooks));
    if (options.reload_cycles > 0) {
        run_reload_cycles(options.reload_cycles, options.verbose);
        return 0;
    }
    if (options.big_picture_cycles > 0) {
        run_big_picture_cycles(options.big_picture_cycles, options.verbose);
        return 0;
    }

    // Warm-up: every combination of the toggles once, everything loaded in
    // both windows, the driver's caches filled.
    Counters counters;
    long step = 0;
    const Clock::time_point start = Clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    // Steps until `count` are done or, with a deadline, time is up.
    const auto run_steps = [&](long count, double deadline) {
        for (long i = 0; i < count && elapsed() < deadline; ++i) {
            run_step(++step, counters);
            for (int frame = 0; frame < FRAMES_PER_STEP; ++frame) {
                run_loop();
            }
        }
    };
    const double no_deadline = 1e30;
    const Sample first = sample();
    report_sample("start", first);
    // Under ASan nothing is compared with the warm-up, so time bounds it.
    run_steps(STEPS_PER_CYCLE, CHECK_MEMORY ? no_deadline : options.seconds);
    const bool warmed_up = step == STEPS_PER_CYCLE;
    const Sample warm = sample();
    report_sample("warmed up", warm);

    // The soak proper, read every SAMPLE_EVERY steps while time remains, at
    // least SETTLED_SAMPLES times; those first readings are judged, the rest
    // only reported. Everything has been loaded by now, so memory no longer
    // depends on which toggles are on.
    Sample peak = warm;
    std::vector<long> rss_readings, heap_readings;
    rss_readings.reserve(256);
    heap_readings.reserve(256);
    while (CHECK_MEMORY ? rss_readings.size() < SETTLED_SAMPLES || elapsed() < options.seconds
                        : elapsed() < options.seconds) {
        run_steps(SAMPLE_EVERY, no_deadline);
        const Sample now = sample();
        if (options.verbose) {
            report_sample("soaked", now);
        }
        rss_readings.push_back(now.rss_kib);
        heap_readings.push_back(now.heap_kib);
        peak.rss_kib = std::max(peak.rss_kib, now.rss_kib);
        peak.heap_kib = std::max(peak.heap_kib, now.heap_kib);
    }
    const Sample end = sample();
    report_sample("end", end);
    const long rss_growth = settled(rss_readings) - warm.rss_kib;
    const long heap_growth = settled(heap_readings) - warm.heap_kib;

    const long frames = std::min(driver_record.frames, main_record.frames);
    std::fprintf(stderr,
                 "soak: %.1f s, %ld steps, frames: Driver View %ld, main %ld; %ld crashes, %ld "
                 "resets, %ld pictures replaced\n",
                 elapsed(), step, driver_record.frames, main_record.frames, counters.crashes,
                 counters.resets, counters.replacements);
    std::fprintf(stderr,
                 "soak: after the warm-up: resident %+ld KiB settled (peak %+ld), heap in use "
                 "%+ld KiB settled (peak %+ld), judged at steps %ld to %ld of %zu readings\n",
                 rss_growth, peak.rss_kib - warm.rss_kib, heap_growth,
                 peak.heap_kib - warm.heap_kib, STEPS_PER_CYCLE + SAMPLE_EVERY,
                 STEPS_PER_CYCLE + SAMPLE_EVERY * static_cast<long>(SETTLED_SAMPLES),
                 rss_readings.size());

    if (frames < options.min_frames) {
        fail("only " + std::to_string(frames) + " frames in a window, fewer than " +
             std::to_string(options.min_frames) + ": frames stalled");
    }
    if (counters.crashes == 0) {
        fail("no crash happened");
    }
    if (warmed_up &&
        (end.driver.textures > warm.driver.textures || end.driver.lists > warm.driver.lists ||
         end.main.textures > warm.main.textures || end.main.lists > warm.main.lists)) {
        fail("GL objects kept growing after the warm-up (" + toggle_state() + ")");
    }
    if (!CHECK_MEMORY) {
        std::fprintf(stderr, "soak: memory growth is left to LeakSanitizer under ASan\n");
    } else if (rss_growth > RSS_ALLOWANCE_KIB) {
        fail("resident memory grew by " + std::to_string(rss_growth) +
             " KiB after the warm-up (allowed " + std::to_string(RSS_ALLOWANCE_KIB) + ")");
    } else if (heap_growth > HEAP_ALLOWANCE_KIB) {
        fail("heap in use grew by " + std::to_string(heap_growth) +
             " KiB after the warm-up (allowed " + std::to_string(HEAP_ALLOWANCE_KIB) + ")");
    }
    std::fprintf(stderr, "soak: passed\n");
    return 0;
}
