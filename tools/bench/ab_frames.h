// The A/B mode of build/bench: the frame with its savings against the frame
// without them, side by side in one run, and the time from exec to the first
// frame of both windows.
#pragma once

// True when the command line asks for the A/B mode (--ab, or the child run
// it starts, --ab-child).
bool ab_mode_requested(int argc, char** argv);

// Runs it; returns the exit status.
int run_ab_mode(int argc, char** argv);
