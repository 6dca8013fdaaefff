/*
 * Holds the table that ties each camera key to what it does, and the two lookups over it. One
 * lookup goes by the key code GLUT reports, the other by a name such as a tool's option would
 * give. Both scan the table from the top and return a pointer into it, or null when nothing
 * matches. The table is constant and lives as long as the program, so a caller may keep the
 * pointer and must not free it.
 */
#include "app/camera_keys.h"

#include <cctype>
#include <iterator>

#include "gfx/glut_api.h"

namespace {

// Short names that keep each table row on one line.
constexpr CameraAction FOLLOW = CameraAction::follow;
constexpr CameraAction FIXED = CameraAction::fixed;
constexpr CameraAction LOOK = CameraAction::look;

}  // namespace

// The header declares it extern, so it is one table for the whole program.
const CameraKey CAMERA_KEYS[] = {
    // name, special, code, action, car, mount, eye, centre, look
    {"1", false, '1', FOLLOW, 1, false, {0, 2, 0}, {}, {}},
    {"2", false, '2', FOLLOW, 1, false, {0, 1, -11}, {}, {}},
    {"3", false, '3', FOLLOW, 1, false, {0, 1, 11}, {}, {}},
    {"4", false, '4', FOLLOW, 1, false, {9, 5, 0}, {}, {}},
    {"5", false, '5', FOLLOW, 1, true, {0, 2, 0}, {}, {}},
    {"6", false, '6', FOLLOW, 2, false, {0, 2, 0}, {}, {}},
    {"7", false, '7', FOLLOW, 2, false, {0, 1, -11}, {}, {}},
    {"8", false, '8', FOLLOW, 2, false, {0, 1, 11}, {}, {}},
    {"9", false, '9', FOLLOW, 2, false, {9, 5, 0}, {}, {}},
    {"0", false, '0', FOLLOW, 2, true, {0, 2, 0}, {}, {}},
    {"f1", true, GLUT_KEY_F1, CameraAction::start_view, 0, false, {}, {}, {}},
    {"f2", true, GLUT_KEY_F2, FIXED, 0, false, {-7.5f, 1, 0}, {8, 1, 0}, {}},
    {"f3", true, GLUT_KEY_F3, FIXED, 0, false, {7.5f, 1, 0}, {-8, 1, 0}, {}},
    {"f4", true, GLUT_KEY_F4, FIXED, 0, false, {2.5f, 1, -4}, {4.5f, 0, 0}, {}},
    {"f5", true, GLUT_KEY_F5, FIXED, 0, false, {-2.5f, 1, 4}, {-4.5f, 1, 0}, {}},
    {"f6", true, GLUT_KEY_F6, FIXED, 0, false, {-2.5f, 1, -4}, {-4.5f, 0, 0}, {}},
    {"f7", true, GLUT_KEY_F7, FIXED, 0, false, {0, 1, -4}, {7, 2, -8}, {}},
    {"f8", true, GLUT_KEY_F8, FIXED, 0, false, {0, 1, 4}, {7, 2, 8}, {}},
    {"f9", true, GLUT_KEY_F9, FIXED, 0, false, {0, 6, -4}, {8, 1, 0}, {}},
    {"f10", true, GLUT_KEY_F10, FIXED, 0, false, {0, 6, 4}, {8, 1, 0}, {}},
    {"f11", true, GLUT_KEY_F11, FIXED, 0, false, {0, 5, 0}, {-6, 1, -10}, {}},
    {"f12", true, GLUT_KEY_F12, FIXED, 0, false, {0, 5, 0}, {-6, 1, 10}, {}},
    {"insert", true, GLUT_KEY_INSERT, FIXED, 0, false, {-11, 8, -12}, {3, 1, 0}, {}},
    {"home", true, GLUT_KEY_HOME, FIXED, 0, false, {-11, 8, 12}, {3, 1, 0}, {}},
    {"up", true, GLUT_KEY_UP, LOOK, 0, false, {}, {}, LookDirection::ahead},
    {"down", true, GLUT_KEY_DOWN, LOOK, 0, false, {}, {}, LookDirection::back},
    {"right", true, GLUT_KEY_RIGHT, LOOK, 0, false, {}, {}, LookDirection::right},
    {"left", true, GLUT_KEY_LEFT, LOOK, 0, false, {}, {}, LookDirection::left},
};

// Counted here because the header declares the array without a bound, so std::size cannot measure
// it elsewhere.
const std::size_t CAMERA_KEY_COUNT = std::size(CAMERA_KEYS);

// Both fields must match, since GLUT's special codes share numbers with characters: GLUT_KEY_LEFT
// is 100, which is also 'd'. Comparing the code alone would make typing d turn the Driver View
// left.
const CameraKey* find_camera_key(bool special, int code) {
    for (const CameraKey& key : CAMERA_KEYS) {
        if (key.special == special && key.code == code) {
            return &key;
        }
    }
    return nullptr;
}

// Lowers the asked name and not the table's, so a name in the table has to be written in lower
// case or it can never match.
const CameraKey* camera_key_named(const std::string& name) {
    std::string lower;
    for (const char c : name) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, which a plain char can hold.
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const CameraKey& key : CAMERA_KEYS) {
        if (lower == key.name) {
            return &key;
        }
    }
    return nullptr;
}
