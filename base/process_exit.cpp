#include "base/process_exit.h"

#include <cstdio>
#include <cstdlib>

void end_process_now(int status) {
    // Buffered debug lines on a redirected standard output are kept too.
    std::fflush(nullptr);
    std::_Exit(status);
}
