/*
 * Times a program's start-up by standing in front of its glutInit and glutCreateWindow and by
 * being told of each buffer swap. A constructor records the load time and the descriptor to report
 * to; the two wrappers forward to the next definition and take the time once it has returned.
 * note_swap_for_startup adds the two first-swap times, writes all five and ends the process.
 */
#include "tools/bench/startup_report.h"

#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

int report_fd = -1;
double loaded_at = 0, init_done_at = 0, windows_at = 0;
double first_swap_at[2] = {0, 0};
int windows_made = 0;
int first_window = 0;

using InitFunction = void (*)(int*, char**);
using CreateWindowFunction = int (*)(const char*);
using GetWindowFunction = int (*)();

// RTLD_NEXT searches after this library; a plain lookup could find the wrapper itself and recurse
// without end.
template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

__attribute__((constructor)) void read_report_setting() {
    loaded_at = now_ms();
    if (const char* fd = std::getenv("DRAVELLE_STARTUP_REPORT")) {
        report_fd = std::atoi(fd);
    }
}

}  // namespace

void note_swap_for_startup() {
    if (report_fd < 0) {
        return;
    }
    static const GetWindowFunction get_window = next<GetWindowFunction>("glutGetWindow");
    const int window = get_window != nullptr ? get_window() : 0;
    // GLUT numbers windows from 1, so 0 can stand for no swap seen yet.
    if (first_window == 0) {
        first_window = window;
        first_swap_at[0] = now_ms();
        return;
    }
    if (window == first_window || first_swap_at[1] != 0) {
        return;
    }
    first_swap_at[1] = now_ms();
    char line[160];
    const int n = std::snprintf(line, sizeof line, "%.3f %.3f %.3f %.3f %.3f\n", loaded_at,
                                init_done_at, windows_at, first_swap_at[0], first_swap_at[1]);
    // A partial write counts as failure too and shows in the exit status.
    if (write(report_fd, line, static_cast<std::size_t>(n)) != n) {
        _exit(1);
    }
    _exit(0);  // nothing more to learn; no teardown from under a frame
}

extern "C" {

void glutInit(int* argc, char** argv) {
    static const InitFunction real = next<InitFunction>("glutInit");
    real(argc, argv);
    init_done_at = now_ms();
}

int glutCreateWindow(const char* title) {
    static const CreateWindowFunction real = next<CreateWindowFunction>("glutCreateWindow");
    const int window = real(title);
    if (++windows_made == 2) {
        windows_at = now_ms();
    }
    return window;
}

}  // extern "C"
