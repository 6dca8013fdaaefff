// Which part of the oval a ground point is on. The straights run between
// z = -8 and z = 8; the boundaries themselves already belong to the curves.
#pragma once

constexpr float STRAIGHT_END_Z = 8;  // the curves are centred on (0, -8) and (0, 8)

inline bool on_curve(double z) {
    return z <= -STRAIGHT_END_Z || z >= STRAIGHT_END_Z;
}
inline bool on_straight(double z) {
    return -STRAIGHT_END_Z < z && z < STRAIGHT_END_Z;
}
