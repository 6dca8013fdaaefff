#include "render/frame_savings.h"

#include <unistd.h>

#include <cstdlib>

#include "gfx/gl_api.h"

int frame_savings_on = 1;

namespace {

// Handing a pass over pays when its rasterising takes longer than the
// preparation of the next pass, which runs meanwhile; each flush costs the
// driver a new batch of work for every rasteriser thread. Measured on Mesa's
// llvmpipe with 4-sample windows: with two rasteriser threads both windows
// gain (the main window 600 x 400 by a sixth with everything on); with a
// thread per core (15 here) the Driver View's frame came out 10 to 30 %
// slower with its passes handed over, and the main window's 2 to 20 % slower
// unless reflections or shadows were on, which draw the floor or the whole
// scene again. So a scene hands its passes over when its pixels, counted once
// more for each of those two passes, come to at least this many per
// rasteriser thread.
constexpr long PIXELS_PER_THREAD_TO_HAND_OVER = 40000;

// The rasteriser threads llvmpipe starts: its own LP_NUM_THREADS when set,
// else one per core. With another driver the figure only scales the rule.
long rasteriser_threads() {
    static const long threads = [] {
        const char* set = std::getenv("LP_NUM_THREADS");
        const long cores = sysconf(_SC_NPROCESSORS_ONLN);
        const long count = set != nullptr && std::atol(set) > 0 ? std::atol(set) : cores;
        return count > 0 ? count : 1;
    }();
    return threads;
}

bool handing_over = false;

}  // namespace

void begin_handing_over(int layers) {
    handing_over = false;
    if (!frame_savings_on) {
        return;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const long pixels = static_cast<long>(viewport[2]) * viewport[3];
    handing_over = pixels * layers >= PIXELS_PER_THREAD_TO_HAND_OVER * rasteriser_threads();
}

void end_handing_over() {
    handing_over = false;
}

void hand_over_pass() {
    if (handing_over) {
        glFlush();
    }
}
