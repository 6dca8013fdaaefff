/*
 * Stands in for the program's GLUT calls and lends the race driver a one-frame hook for reading
 * pixels.
 */
#include "tests/gl/windows/capture_seam.h"

#include <utility>

#include "app/glut_seam.h"
#include "app/race_driver.h"
#include "app/shell_state.h"
#include "base/process_exit.h"
#include "gfx/glut_api.h"

namespace capture_seam {
int swaps = 0;
int redisplays = 0;
}  // namespace capture_seam

void post_redisplay() {
    ++capture_seam::redisplays;
}

void swap_buffers() {
    // The hook must run first: a swap leaves the back buffer's contents undefined.
    race_frame_finished();
    ++capture_seam::swaps;
    glutSwapBuffers();
}

void end_program(int status) {
    end_process_now(status);
}

void display_and_read(int window, const std::function<void()>& read) {
    RaceHooks hooks;
    hooks.frame_finished = [&read](RaceWindow) { read(); };
    set_race_hooks(std::move(hooks));
    draw_race_frame(window == driver_window ? RaceWindow::driver : RaceWindow::main);
    // The hook refers to the caller's `read`, so it must not outlive this call; earlier hooks are
    // not restored.
    set_race_hooks(RaceHooks{});
}
