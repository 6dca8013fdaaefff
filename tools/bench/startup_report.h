// Start-up timing from inside a program the counting library is preloaded
// into. With DRAVELLE_STARTUP_REPORT=FD set, it writes to that file
// descriptor one line of CLOCK_MONOTONIC times in milliseconds: when the
// library was loaded (after every library the program needs), when glutInit
// returned, when the second window was made, and when the first frame of the
// first and of the second window was swapped; then it ends the program.
#pragma once

// Called by the library's glutSwapBuffers after each swap.
void note_swap_for_startup();
