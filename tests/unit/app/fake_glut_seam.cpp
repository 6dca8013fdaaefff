/*
 * Counts redisplay requests, ignores buffer swaps and turns the program's end into a catchable
 * exception.
 */
#include "fake_glut_seam.h"

#include "app/glut_seam.h"

namespace fake_seam {
int redisplay_count = 0;
void reset() {
    redisplay_count = 0;
}
}  // namespace fake_seam

void post_redisplay() {
    ++fake_seam::redisplay_count;
}

void swap_buffers() {}

void end_program(int status) {
    throw ProgramEnded{status};
}
