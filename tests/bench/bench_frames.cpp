// Frame times of both program windows, drawn through the program's own
// start-up and display callback as the running demo draws them (a tick, then
// a frame of each window), with nothing on and with every feature on; and
// how many picture files the steady frames open.
//
//   bench_frames PICTURES_DIR [--frames N]
//
// Each timed frame ends with glFinish, so the time includes the rendering,
// not only issuing it. Figures only: nothing here fails on a slow machine.
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/display.h"
#include "app/shell_state.h"
#include "app/simulation_tick.h"
#include "app/startup.h"
#include "app/toggles.h"
#include "gfx/glut_api.h"
#include "render/scene_passes.h"
#include "sim/random.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int WARM_UP_FRAMES = 5;  // first loads of every picture in both windows
constexpr int DEFAULT_FRAMES = 200;
constexpr unsigned int BENCH_SEED = 1;

void set_everything(int on) {
    fog_on = reflections_on = shadows_on = on;
    environment.surface_textured = environment.track_textured = on;
    environment.buildings_textured = environment.signs_textured = on;
    show_info = on;
}

// Picture files opened in the pictures folder, seen through inotify.
class OpenCounter {
public:
    explicit OpenCounter(const char* folder) : fd_(inotify_init1(IN_NONBLOCK)) {
        inotify_add_watch(fd_, folder, IN_OPEN);
    }
    ~OpenCounter() { close(fd_); }
    int take() {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                count += (event->mask & IN_OPEN) ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    }

private:
    int fd_;
};

struct WindowTimes {
    double driver_ms = 0;
    double main_ms = 0;
};

double timed_display(int window) {
    glutSetWindow(window);
    const auto start = Clock::now();
    display();
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

WindowTimes run_frames(int frames) {
    WindowTimes total;
    for (int i = 0; i < frames; ++i) {
        simulation_tick();
        total.driver_ms += timed_display(driver_window);
        total.main_ms += timed_display(main_window);
        glutMainLoopEvent();
    }
    total.driver_ms /= frames;
    total.main_ms /= frames;
    return total;
}

void report(const char* what, const WindowTimes& t, int opens, int frames) {
    std::printf(
        "%-15s driver window %6.2f ms a frame (%6.1f fps), main window %6.2f ms (%6.1f fps);"
        " %d picture files opened in %d steady frames of each\n",
        what, t.driver_ms, 1000 / t.driver_ms, t.main_ms, 1000 / t.main_ms, opens, frames);
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_frames PICTURES_DIR [--frames N]\n");
        return 2;
    }
    int frames = DEFAULT_FRAMES;
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0) {
            frames = std::atoi(argv[i + 1]);
        }
    }
    if (frames < 1 || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "bench_frames: no frames, or no pictures folder %s\n", argv[1]);
        return 2;
    }
    start_race(BENCH_SEED);
    for (int i = 0; i < 20; ++i) {
        glutMainLoopEvent();
    }

    for (int on : {0, 1}) {
        set_everything(on);
        run_frames(WARM_UP_FRAMES);
        OpenCounter opens(".");
        const WindowTimes times = run_frames(frames);
        report(on ? "everything on:" : "nothing on:", times, opens.take(), frames);
    }
    return 0;
}
