// Ending the process from anywhere, even from inside a GL frame.
#pragma once

// Flushes the standard streams and ends the process with `status` at once,
// without running atexit handlers or static destructors. A program that ends
// from inside a frame (a picture refused at first use, a window gone) must
// not run the window system's and the GL driver's teardown under that frame:
// it can crash there or wait for ever on a lock the frame still holds.
[[noreturn]] void end_process_now(int status);
