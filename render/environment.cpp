/*
 * Gets the scene's pictures and generated checker bound as textures, and keeps the sign's angle
 * and a shared quadric. load_texture goes through bind_picture_texture, which also takes ownership
 * of newly read pixels. The checker image is filled only when the current window has no checker
 * texture yet.
 */
#include "render/environment.h"

#include <cstdlib>

#include "render/kept_textures.h"

Environment environment;

namespace {

constexpr int CHECKER_SQUARE_BIT = 8;  // squares 8 pixels wide
constexpr unsigned char CHECKER_WHITE = 255;

}  // namespace

void Environment::advance_spin() {
    spin_angle += 2;
    // The test is strict, so 358 steps to 360 and stays there for one tick; the next step, 362,
    // wraps to 2.
    if (spin_angle > 360) {
        spin_angle -= 360;
    }
}

GLuint Environment::bind_picture_texture(const char* file_name) {
    PictureRead fresh;
    const GLuint texture = bind_kept_texture(file_name, fresh);
    // Null pixels mean nothing was read, so the previous picture and its sizes stay.
    if (fresh.pixels != nullptr) {
        std::free(image_pixels);
        image_pixels = fresh.pixels;
        image_width = fresh.width;
        image_height = fresh.height;
        image_components = fresh.components;
    }
    return texture;
}

GLuint Environment::bind_checker() {
    const GLuint texture = bind_checker_texture();
    if (texture != 0) {
        return texture;
    }
    make_checker_image();
    return make_checker_texture(checker_image, CHECKER_SIDE);
}

void Environment::load_texture(const char* file_name) {
    texture_id = bind_picture_texture(file_name);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
}

void Environment::make_checker_image() {
    for (int i = 0; i < CHECKER_SIDE; ++i) {
        for (int j = 0; j < CHECKER_SIDE; ++j) {
            // Bit 3 flips every 8 pixels: row 3, column 10 gives 0 and 8, which differ, so white;
            // row 8, column 10 gives black.
            const bool row_odd = (i & CHECKER_SQUARE_BIT) != 0;
            const bool column_odd = (j & CHECKER_SQUARE_BIT) != 0;
            const unsigned char v = row_odd != column_odd ? CHECKER_WHITE : 0;
            unsigned char* pixel = checker_image + 4 * (CHECKER_SIDE * i + j);
            pixel[0] = pixel[1] = pixel[2] = v;
            pixel[3] = CHECKER_WHITE;
        }
    }
}

GLUquadric* Environment::fill_quadric() {
    if (quadric == nullptr) {
        quadric = gluNewQuadric();
        gluQuadricDrawStyle(quadric, GLU_FILL);
    }
    return quadric;
}
