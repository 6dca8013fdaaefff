#include "render/environment.h"

// The stadium's fixed objects are drawn here.
void Environment::draw_scenery(int shadow) {
    shadow_mode = shadow ? 1 : 0;
}
void Environment::draw_building(const char* logo_file) {
    (void)logo_file;
}
void Environment::draw_sign(const char* image_file, float board_bottom) {
    (void)image_file;
    (void)board_bottom;
}
void Environment::draw_banner(const char* image_file, int two_sided) {
    (void)image_file;
    (void)two_sided;
}
void Environment::draw_spinning_sign() {}
