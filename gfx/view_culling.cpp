#include "gfx/view_culling.h"

namespace view_culling_detail {
bool geometry_held_back = false;
}

namespace {

// Beyond an edge by this much of the half-width of the view (in normalised
// device coordinates): 7 pixels in a window 300 wide, so a line or point of
// one pixel just outside cannot reach into it.
constexpr double EDGE_MARGIN = 0.05;

bool volume_set = false;
double clip[16];

}  // namespace

void set_view_volume(const double clip_from_pass[16]) {
    for (int i = 0; i < 16; ++i) {
        clip[i] = clip_from_pass[i];
    }
    volume_set = true;
}

void clear_view_volume() {
    volume_set = false;
}

bool outside_view(const Bounds& bounds) {
    if (!volume_set) {
        return false;
    }
    // Bit 2k: beyond the low plane of axis k (x < -w), bit 2k + 1: beyond its
    // high plane (x > w). The box lies outside when all eight corners share
    // a bit. The planes are linear in homogeneous clip space, so this holds
    // for any projective matrix, the shadow projection and the mirror too,
    // and for corners behind the eye.
    unsigned int common = 0x3f;
    const double scale = 1 + EDGE_MARGIN;
    for (int corner = 0; corner < 8 && common != 0; ++corner) {
        const double p[3] = {(corner & 1) ? bounds.high[0] : bounds.low[0],
                             (corner & 2) ? bounds.high[1] : bounds.low[1],
                             (corner & 4) ? bounds.high[2] : bounds.low[2]};
        double c[4];
        for (int r = 0; r < 4; ++r) {
            c[r] = clip[r] * p[0] + clip[4 + r] * p[1] + clip[8 + r] * p[2] + clip[12 + r];
        }
        const double w = scale * c[3];
        unsigned int beyond = 0;
        for (int k = 0; k < 3; ++k) {
            beyond |= (c[k] < -w ? 1u : 0u) << (2 * k);
            beyond |= (c[k] > w ? 1u : 0u) << (2 * k + 1);
        }
        common &= beyond;
    }
    return common != 0;
}
