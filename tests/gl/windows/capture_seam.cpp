#include "tests/gl/windows/capture_seam.h"

#include "app/display.h"
#include "app/glut_seam.h"
#include "base/process_exit.h"
#include "gfx/glut_api.h"

namespace capture_seam {
std::function<void()> before_swap;
int swaps = 0;
int redisplays = 0;
}  // namespace capture_seam

void post_redisplay() {
    ++capture_seam::redisplays;
}

void swap_buffers() {
    if (capture_seam::before_swap) {
        capture_seam::before_swap();
    }
    ++capture_seam::swaps;
    glutSwapBuffers();
}

void end_program(int status) {
    end_process_now(status);
}

void display_and_read(int window, const std::function<void()>& read) {
    glutSetWindow(window);
    capture_seam::before_swap = read;
    display();
    capture_seam::before_swap = nullptr;
}
