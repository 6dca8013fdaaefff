#include "render/frame_savings.h"

#include <GL/gl.h>

int frame_savings_on = 1;

namespace {

// Measured on Mesa's llvmpipe: in the main window (600 x 400) handing the
// passes over saves a sixth of an everything-on frame with two rasteriser
// threads, and still a little with one per core. In the Driver View (300 x
// 300) a pass rasterises in less time than the next takes to prepare, and
// each flush only adds the driver's cost of starting a new batch of work:
// with a thread per core its frame came out 10 to 30 % slower. So only
// windows of at least this many pixels hand their passes over.
constexpr long HANDED_OVER_FROM_PIXELS = 400L * 400L;

bool handing_over = false;

}  // namespace

void begin_handing_over() {
    handing_over = false;
    if (!frame_savings_on) {
        return;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    handing_over = static_cast<long>(viewport[2]) * viewport[3] >= HANDED_OVER_FROM_PIXELS;
}

void end_handing_over() {
    handing_over = false;
}

void hand_over_pass() {
    if (handing_over) {
        glFlush();
    }
}
