// snapshot: one frame of either dravelle window or both, written as a PNG, or
// a run of frames written as an animated WebP.
//
// The windows, the state and every frame come from the program's own code:
// the start-up of the demo, its input callbacks and menu for the options, and
// its race driver, which takes the steps: inputs due at this tick, a frame of
// each window, then a tick, as the demo's loop does once both windows show.
// Only GLUT's main loop is left out, so the run is fixed. The frame after the
// last tick is the picture; a clip keeps a frame every so many ticks from
// there on.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/display.h"
#include "app/input.h"
#include "app/menu.h"
#include "app/race_driver.h"
#include "app/replay/race_log_format.h"
#include "app/replay/race_session.h"
#include "app/replay/replay_cursor.h"
#include "app/shell_state.h"
#include "app/startup.h"
#include "app/x_errors.h"
#include "base/exit_status.h"
#include "base/option_reader.h"
#include "base/process_exit.h"
#include "base/version.h"
#include "gfx/glut_api.h"
#include "render/scene_passes.h"
#include "sim/random.h"
#include "tools/output/output_file.h"
#include "tools/snapshot/png_writer.h"
#include "tools/snapshot/snapshot_options.h"
#include "tools/snapshot/webp_clip_writer.h"
#include "tools/snapshot/x_display.h"

namespace {

constexpr int RGB_CHANNELS = 3;

// How long the windows may take to appear on the X server.
constexpr auto MAP_TIMEOUT = std::chrono::seconds(10);
constexpr auto MAP_POLL = std::chrono::milliseconds(5);

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "snapshot: %s\n", message.c_str());
    // The windows may be open and a frame under way: no GL teardown.
    end_process_now(EXIT_FAILED);
}

// The output path as seen from where the tool was started, which the
// pictures folder option may leave.
std::string absolute_path(const std::string& path) {
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    std::vector<char> cwd(4096);
    if (getcwd(cwd.data(), cwd.size()) == nullptr) {
        fail(std::string("cannot tell the current folder: ") + std::strerror(errno));
    }
    return std::string(cwd.data()) + "/" + path;
}

// ---------------------------------------------------------------------------
// The windows
// ---------------------------------------------------------------------------

// GLUT asks for a frame once a window is exposed; the tool draws the frames
// itself, in a fixed order, so GLUT's requests only tell that it shows.
bool driver_window_shown = false;
bool main_window_shown = false;

void note_window_shown() {
    const int window = glutGetWindow();
    if (window == driver_window) {
        driver_window_shown = true;
    } else if (window == main_window) {
        main_window_shown = true;
    }
}

void open_windows(const char* program_name, unsigned int seed) {
    // GLUT sees only the program's name: the rest of the command line is ours.
    int glut_argc = 1;
    char* glut_argv[] = {const_cast<char*>(program_name), nullptr};
    glutInit(&glut_argc, glut_argv);
    install_x_error_handlers();
    start_race(seed);

    for (int window : {driver_window, main_window}) {
        glutSetWindow(window);
        glutDisplayFunc(note_window_shown);
    }
    const auto deadline = std::chrono::steady_clock::now() + MAP_TIMEOUT;
    while (!(driver_window_shown && main_window_shown)) {
        if (std::chrono::steady_clock::now() > deadline) {
            fail("the windows did not appear on the X display");
        }
        glutMainLoopEvent();
        std::this_thread::sleep_for(MAP_POLL);
    }
    // The program's own reshape, at the size the windows were given.
    for (int window : {driver_window, main_window}) {
        glutSetWindow(window);
        reshape(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    }
}

// ---------------------------------------------------------------------------
// The user's choices, through the main window's own callbacks
// ---------------------------------------------------------------------------

void apply_choices(const SnapshotOptions& options) {
    glutSetWindow(main_window);
    for (int choice : options.menu_choices) {
        handle_menu(choice);
    }
    for (const KeyStroke& key : options.camera_keys) {
        if (key.special) {
            handle_special_key(key.code, 0, 0);
        } else {
            handle_key(static_cast<unsigned char>(key.code), 0, 0);
        }
    }
    for (int i = 0; i < options.speed_up_presses; ++i) {
        handle_key('a', 0, 0);
    }
    for (int i = 0; i < options.slow_down_presses; ++i) {
        handle_key('z', 0, 0);
    }
    // Each motion event steers one step, whichever way the pointer moved
    // from the last one; from the last steering x, one pixel per event.
    const int step = options.steer_events < 0 ? -1 : 1;
    const int events = options.steer_events < 0 ? -options.steer_events : options.steer_events;
    for (int i = 0; i < events; ++i) {
        handle_mouse_motion(last_mouse_x + step, 0);
    }
}

// An input given at a later tick of a clip.
void apply_input(const TimedInput& input) {
    glutSetWindow(main_window);
    switch (input.kind) {
        case InputKind::menu:
            handle_menu(input.code);
            break;
        case InputKind::key:
            for (int i = 0; i < input.count; ++i) {
                handle_key(static_cast<unsigned char>(input.code), 0, 0);
            }
            break;
        case InputKind::special_key:
            handle_special_key(input.code, 0, 0);
            break;
        case InputKind::steer: {
            const int step = input.count < 0 ? -1 : 1;
            for (int i = 0; i < input.count * step; ++i) {
                handle_mouse_motion(last_mouse_x + step, 0);
            }
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Frames and the picture
// ---------------------------------------------------------------------------

// display() ends its frame with a swap, after which the back buffer is
// undefined, and Xvfb's GLX gives no front buffer to read back. So the race
// driver's frame_finished hook, which runs just before the swap, reads the
// finished frame from the back buffer when asked to.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // RGB, bottom row first
};

bool capture_driver = false;
bool capture_main = false;
Picture driver_picture;
Picture main_picture;

void read_back_buffer(Picture& picture) {
    picture.width = glutGet(GLUT_WINDOW_WIDTH);
    picture.height = glutGet(GLUT_WINDOW_HEIGHT);
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height * RGB_CHANNELS,
                          0);
    GLint read_buffer = GL_BACK;
    GLint pack_alignment = 4;
    glGetIntegerv(GL_READ_BUFFER, &read_buffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack_alignment);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGB, GL_UNSIGNED_BYTE,
                 picture.pixels.data());
    // Later frames of this window expect the state display() left behind.
    glReadBuffer(static_cast<GLenum>(read_buffer));
    glPixelStorei(GL_PACK_ALIGNMENT, pack_alignment);
}

void capture_finished_frame(RaceWindow window) {
    if (capture_driver && window == RaceWindow::driver) {
        read_back_buffer(driver_picture);
    } else if (capture_main && window == RaceWindow::main) {
        read_back_buffer(main_picture);
    }
}

// The main window with Driver View to its right, centred in height, on black.
void compose_side_by_side(const Picture& main_view, const Picture& driver_view, Picture& both) {
    both.width = main_view.width + driver_view.width;
    both.height = std::max(main_view.height, driver_view.height);
    both.pixels.assign(static_cast<std::size_t>(both.width) * both.height * RGB_CHANNELS, 0);
    auto place = [&both](const Picture& part, int left, int bottom) {
        const std::size_t row_bytes = static_cast<std::size_t>(part.width) * RGB_CHANNELS;
        for (int y = 0; y < part.height; ++y) {
            const std::size_t to =
                (static_cast<std::size_t>(bottom + y) * both.width + left) * RGB_CHANNELS;
            std::copy_n(&part.pixels[y * row_bytes], row_bytes, &both.pixels[to]);
        }
    };
    place(main_view, 0, (both.height - main_view.height) / 2);
    place(driver_view, main_view.width, (both.height - driver_view.height) / 2);
}

const char* window_name(SnapshotWindow window) {
    switch (window) {
        case SnapshotWindow::driver_view:
            return "driver window";
        case SnapshotWindow::both:
            return "both windows";
        case SnapshotWindow::main_view:
            break;
    }
    return "main window";
}

// ---------------------------------------------------------------------------
// A recorded race
// ---------------------------------------------------------------------------

void press_camera_keys(const SnapshotOptions& options) {
    glutSetWindow(main_window);
    for (const KeyStroke& key : options.camera_keys) {
        if (key.special) {
            handle_special_key(key.code, 0, 0);
        } else {
            handle_key(static_cast<unsigned char>(key.code), 0, 0);
        }
    }
}

// The windows are open: no GL teardown on the way out.
[[noreturn]] void replay_too_short(long long ended, long ticks) {
    std::fprintf(stderr, "snapshot: the recorded race ends after tick %lld, before tick %ld\n",
                 ended, ticks);
    end_process_now(EXIT_USAGE);
}

// A recorded race's inputs as snapshot takes them: the windows keep the
// tool's sizes.
void apply_recorded_input(const RaceEvent& event) {
    if (event.kind != RaceEventKind::reshape) {
        apply_race_input(event);
    }
}

// The recorded race up to tick N, each input and frame as recorded, then the
// frames of tick N up to the chosen window's.
class ReplayToTick : public RaceRun {
public:
    ReplayToTick(long ticks, RaceWindow chosen) : ticks_(ticks), chosen_(chosen) {}
    void input(const RaceEvent& event) override { apply_recorded_input(event); }
    bool frame_wanted(RaceWindow window, long long tick) override {
        return !(tick == ticks_ && window == chosen_);
    }
    // Tick N drew no frame of the chosen window when its tick comes.
    bool tick_wanted(long long tick) override { return tick < ticks_; }
    void ended(long long tick, bool) override {
        if (tick != ticks_) {
            replay_too_short(tick, ticks_);
        }
    }

private:
    const long ticks_;
    const RaceWindow chosen_;
};

// That race up to tick N; then the chosen window's frame, which is captured.
// Returns the milliseconds of that frame.
double replay_to_tick(const RaceLog& log, const SnapshotOptions& options) {
    const RaceWindow chosen =
        options.window == SnapshotWindow::driver_view ? RaceWindow::driver : RaceWindow::main;
    ReplayCursor cursor(log);
    ReplayToTick run(options.ticks, chosen);
    run_race_steps(cursor, run);
    press_camera_keys(options);
    capture_driver = chosen == RaceWindow::driver;
    capture_main = chosen == RaceWindow::main;
    const double frame_ms = draw_race_frame(chosen);
    capture_driver = false;
    capture_main = false;
    return frame_ms;
}

// ---------------------------------------------------------------------------
// The kept frames: a still or a clip
// ---------------------------------------------------------------------------

// Keeps the frames of the chosen windows at the ticks the options ask for and
// writes them out: one as a PNG, a clip as an animated WebP.
class ClipRun {
public:
    explicit ClipRun(const SnapshotOptions& options)
        : options_(options),
          clip_(options.clip),
          frames_(clip_.frames > 0 ? clip_.frames : 1),
          last_tick_(options.ticks + (frames_ - 1) * clip_.every),
          wants_driver_(options.window != SnapshotWindow::main_view),
          wants_main_(options.window != SnapshotWindow::driver_view) {}

    long last_tick() const { return last_tick_; }
    // The frames of `tick` begin.
    void begin(long tick) { tick_ = tick; }
    bool keeps(long tick) const {
        return tick >= options_.ticks && (tick - options_.ticks) % clip_.every == 0;
    }
    bool wants(int window) const { return window == driver_window ? wants_driver_ : wants_main_; }
    // Frames of the chosen windows drawn at a kept tick are read back.
    void capture_at(long tick) {
        capture_driver = keeps(tick) && wants_driver_;
        capture_main = keeps(tick) && wants_main_;
    }
    // Every frame of the chosen windows is read back, so that one which draws
    // none in a kept tick still has its last.
    void capture_every_frame() {
        capture_driver = wants_driver_;
        capture_main = wants_main_;
    }
    // A frame of `window` in the tick under way.
    void drawn(int window, double ms) {
        if (wants(window)) {
            all_ms_ += ms;
            if (keeps(tick_)) {
                tick_ms_ += ms;
            }
        }
    }

    // The frames of `tick` are all drawn: it is kept if the clip keeps it.
    // False once it is the clip's last.
    bool end_of_tick(long tick) {
        if (keeps(tick)) {
            keep(tick);
        }
        return tick != last_tick_;
    }

    // The frame of a kept tick, from the windows' last read-back pictures.
    void keep(long tick) {
        frame_ms_ = tick_ms_;
        kept_ms_ += tick_ms_;
        tick_ms_ = 0;
        if (options_.window == SnapshotWindow::both) {
            compose_side_by_side(main_picture, driver_picture, picture_);
        } else {
            picture_ = wants_driver_ ? driver_picture : main_picture;
        }
        if (clip_.frames == 0) {
            return;
        }
        std::string error;
        if (frame_ == 0 && !writer_.start(picture_.width, picture_.height, clip_.lossless, error)) {
            fail("cannot encode the clip: " + error);
        }
        if (!writer_.add(picture_.pixels, frame_timestamp_ms(clip_, frame_), error)) {
            fail("cannot encode the clip: " + error);
        }
        ++frame_;
        std::fprintf(stderr, "\rsnapshot: frame %ld of %ld (tick %ld)", frame_, frames_, tick);
        std::fflush(stderr);
    }

    void finish(const std::string& output, unsigned int seed) {
        capture_driver = false;
        capture_main = false;
        const std::string race = options_.replay_path.empty() ? "with seed " + std::to_string(seed)
                                                              : "of " + options_.replay_path;
        std::string error;
        if (clip_.frames == 0) {
            if (!write_png_rgb(output, picture_.width, picture_.height, picture_.pixels, error)) {
                fail("cannot write '" + output + "': " + error);
            }
            // The first frame of a window also sets up its context, so the
            // mean over a run with ticks says more about a steady frame.
            std::printf(
                "snapshot: wrote %s: %s, %d x %d, after %ld ticks %s; this frame took %.1f ms "
                "(mean of the window's %ld frames: %.1f ms)\n",
                options_.output.c_str(), window_name(options_.window), picture_.width,
                picture_.height, options_.ticks, race.c_str(), frame_ms_, options_.ticks + 1,
                all_ms_ / static_cast<double>(options_.ticks + 1));
            return;
        }
        std::fputs("\n", stderr);
        const long end_ms = frame_timestamp_ms(clip_, frames_);
        if (!writer_.finish(output, end_ms, error)) {
            fail("cannot write '" + output + "': " + error);
        }
        std::printf(
            "snapshot: wrote %s: %ld frames of %s, %d x %d, one every %ld tick%s from tick %ld "
            "%s, %.2f s at %g ticks per second; a frame took %.1f ms to draw on average\n",
            options_.output.c_str(), frames_, window_name(options_.window), picture_.width,
            picture_.height, clip_.every, clip_.every == 1 ? "" : "s", options_.ticks, race.c_str(),
            end_ms / 1000.0, clip_.ticks_per_second, kept_ms_ / static_cast<double>(frames_));
    }

private:
    const SnapshotOptions& options_;
    const ClipOptions& clip_;
    const long frames_;
    const long last_tick_;
    const bool wants_driver_;
    const bool wants_main_;
    WebpClipWriter writer_;
    Picture picture_;
    long tick_ = 0;  // whose frames are under way
    long frame_ = 0;
    double all_ms_ = 0;    // drawing every frame of the chosen windows
    double kept_ms_ = 0;   // the kept ones
    double tick_ms_ = 0;   // the chosen windows' frames of this tick
    double frame_ms_ = 0;  // those of the last kept tick
};

// The --at inputs in tick order; inputs of one tick keep their order.
std::vector<TimedInput> inputs_by_tick(const ClipOptions& clip) {
    std::vector<TimedInput> inputs = clip.inputs;
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](const TimedInput& a, const TimedInput& b) { return a.tick < b.tick; });
    return inputs;
}

// Captures the frames the run asks for and counts the time of each.
void watch_frames(ClipRun* run) {
    RaceHooks hooks;
    hooks.finish_frames = true;
    hooks.frame_finished = capture_finished_frame;
    if (run != nullptr) {
        hooks.frame_drawn = [run](RaceWindow window, double ms) {
            run->drawn(window_id(window), ms);
        };
    }
    set_race_hooks(std::move(hooks));
}

// The demo's steps: the inputs due, a frame of each window, then the race
// moves on.
class ScheduledClip : public RaceRun {
public:
    ScheduledClip(const SnapshotOptions& options, ClipRun& run)
        : inputs_(inputs_by_tick(options.clip)), run_(run) {}
    void frames_begin(long long tick) override {
        while (next_input_ < inputs_.size() && inputs_[next_input_].tick == tick) {
            apply_input(inputs_[next_input_++]);
        }
        run_.begin(static_cast<long>(tick));
        run_.capture_at(static_cast<long>(tick));
    }
    bool tick_wanted(long long tick) override { return run_.end_of_tick(static_cast<long>(tick)); }

private:
    const std::vector<TimedInput> inputs_;
    std::size_t next_input_ = 0;
    ClipRun& run_;
};

void run_clip(const SnapshotOptions& options, ClipRun& run) {
    ScheduledSteps steps;
    ScheduledClip clip(options, run);
    run_race_steps(steps, clip);
}

// A recorded race, each input and frame as recorded. Before the first kept
// tick's frames the --camera keys are pressed, and the --at inputs (cameras
// only) before their tick's frames, after the recorded inputs of that tick.
// A window that draws no frame in a kept tick shows its last one again, as
// on the screen (black before its first), so every frame is read back.
class ReplayedClip : public RaceRun {
public:
    ReplayedClip(const SnapshotOptions& options, ClipRun& run)
        : options_(options), inputs_(inputs_by_tick(options.clip)), run_(run) {}
    void input(const RaceEvent& event) override { apply_recorded_input(event); }
    // This tick's frames (or its tick, when it draws none) begin.
    void frames_begin(long long tick) override {
        run_.begin(static_cast<long>(tick));
        if (tick == options_.ticks) {
            press_camera_keys(options_);
        }
        while (next_input_ < inputs_.size() && inputs_[next_input_].tick == tick) {
            apply_input(inputs_[next_input_++]);
        }
        if (run_.keeps(static_cast<long>(tick))) {
            for (int window : {driver_window, main_window}) {
                Picture& picture = window == driver_window ? driver_picture : main_picture;
                if (run_.wants(window) && picture.pixels.empty()) {
                    glutSetWindow(window);
                    picture.width = glutGet(GLUT_WINDOW_WIDTH);
                    picture.height = glutGet(GLUT_WINDOW_HEIGHT);
                    picture.pixels.assign(
                        static_cast<std::size_t>(picture.width) * picture.height * RGB_CHANNELS, 0);
                }
            }
        }
    }
    // The tick's frames are all drawn.
    bool tick_wanted(long long tick) override { return run_.end_of_tick(static_cast<long>(tick)); }
    // The race's last tick: a chosen window that has not drawn it yet draws
    // it now, as a still of that window alone would.
    void ended(long long tick, bool) override {
        if (tick < run_.last_tick()) {
            replay_too_short(tick, run_.last_tick());
        }
        for (RaceWindow window : {RaceWindow::driver, RaceWindow::main}) {
            if (run_.wants(window_id(window)) && !drew_since_tick(window)) {
                draw_race_frame(window);
            }
        }
        run_.keep(static_cast<long>(tick));
    }

private:
    const SnapshotOptions& options_;
    const std::vector<TimedInput> inputs_;
    std::size_t next_input_ = 0;
    ClipRun& run_;
};

void replay_clip(const RaceLog& log, const SnapshotOptions& options, ClipRun& run) {
    run.capture_every_frame();
    ReplayCursor cursor(log);
    ReplayedClip clip(options, run);
    run_race_steps(cursor, clip);
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedCommandLine parsed = parse_snapshot_options(argc, argv);
    if (parsed.status == ParseStatus::help) {
        std::fputs(SNAPSHOT_USAGE, stdout);
        return 0;
    }
    if (parsed.status == ParseStatus::version) {
        std::printf("snapshot %s\n", DRAVELLE_VERSION_TEXT);
        return 0;
    }
    if (parsed.status == ParseStatus::bad_usage) {
        return report_usage_error(stderr, "snapshot", parsed.error);
    }
    const SnapshotOptions& options = parsed.options;

    std::string no_display;
    if (!x_display_available(no_display)) {
        fail(no_display);
    }
    const std::string output = absolute_path(options.output);
    // Before anything is drawn: a clip takes minutes.
    std::string unwritable;
    if (!output_can_be_written(output, unwritable)) {
        fail("cannot write '" + output + "': " + unwritable);
    }
    RaceLog log;
    if (!options.replay_path.empty()) {
        std::string error;
        if (!read_race_log_file(options.replay_path, log, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return EXIT_USAGE;
        }
    }
    if (!options.pictures_dir.empty() && chdir(options.pictures_dir.c_str()) != 0) {
        fail("cannot enter the pictures folder '" + options.pictures_dir +
             "': " + std::strerror(errno));
    }

    const bool replay = !options.replay_path.empty();
    open_windows(argv[0], replay ? log.seed : options.seed);
    if (replay && options.clip.frames == 0 && options.window != SnapshotWindow::both) {
        watch_frames(nullptr);
        const double frame_ms = replay_to_tick(log, options);
        const Picture& picture =
            options.window == SnapshotWindow::driver_view ? driver_picture : main_picture;
        std::string error;
        if (!write_png_rgb(output, picture.width, picture.height, picture.pixels, error)) {
            fail("cannot write '" + output + "': " + error);
        }
        std::printf(
            "snapshot: wrote %s: %s window, %d x %d, at tick %ld of %s; this frame took "
            "%.1f ms\n",
            options.output.c_str(),
            options.window == SnapshotWindow::driver_view ? "driver" : "main", picture.width,
            picture.height, options.ticks, options.replay_path.c_str(), frame_ms);
        return 0;
    }
    ClipRun run(options);
    watch_frames(&run);
    if (replay) {
        replay_clip(log, options, run);
    } else {
        apply_choices(options);
        run_clip(options, run);
    }
    run.finish(output, replay ? log.seed : options.seed);
    return 0;
}
