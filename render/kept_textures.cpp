#include "render/kept_textures.h"

#include <cstdlib>

#include "render/context_resources.h"
#include "render/environment.h"

namespace {

void set_texture_parameters() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

void upload(const unsigned char* pixels, int width, int height) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    set_texture_parameters();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

}  // namespace

GLuint bind_kept_texture(const char* file_name) {
    KeptTexture& kept = current_context_resources().texture_of(file_name);
    PictureRead read;
    const bool changed = kept.picture.refresh(&read);
    if (kept.texture == 0) {
        glGenTextures(1, &kept.texture);
    }
    glBindTexture(GL_TEXTURE_2D, kept.texture);
    if (changed) {
        std::free(environment.image_pixels);
        environment.image_pixels = read.pixels;
        environment.image_width = read.width;
        environment.image_height = read.height;
        environment.image_components = read.components;
        upload(read.pixels, read.width, read.height);
    }
    return kept.texture;
}

GLuint bind_checker_texture() {
    ContextResources& resources = current_context_resources();
    if (resources.checker_texture == 0) {
        environment.make_checker_image();
        glGenTextures(1, &resources.checker_texture);
        glBindTexture(GL_TEXTURE_2D, resources.checker_texture);
        upload(environment.checker_image, CHECKER_SIDE, CHECKER_SIDE);
        return resources.checker_texture;
    }
    glBindTexture(GL_TEXTURE_2D, resources.checker_texture);
    return resources.checker_texture;
}
