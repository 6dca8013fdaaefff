// Recording stand-in for app/glut_seam.cpp.
#pragma once

// Thrown by end_program so a test can catch the end of the program.
struct ProgramEnded {
    int status;
};

namespace fake_seam {
extern int redisplay_count;
void reset();
}  // namespace fake_seam
