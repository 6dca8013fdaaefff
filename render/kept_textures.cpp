/*
 * Keeps texture names in the current context's resources, so the right window's context must be
 * current before a call. Pictures are uploaded when their watcher reports a change; the checker is
 * uploaded once, when it is made.
 */
#include "render/kept_textures.h"

#include "render/context_resources.h"

namespace {

void set_texture_parameters() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Only level 0 is uploaded, so GL's default mipmapped minifying filter would leave the texture
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

void upload(const unsigned char* pixels, int width, int height) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    set_texture_parameters();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

}  // namespace

GLuint bind_kept_texture(const char* file_name, PictureRead& fresh) {
    KeptTexture& kept = current_context_resources().texture_of(file_name);
    fresh = PictureRead{};
    const bool changed = kept.picture.refresh(&fresh);
    if (kept.texture == 0) {
        glGenTextures(1, &kept.texture);
    }
    // A changed picture is uploaded into the same texture object, so its name stays valid; binding
    // comes first because the upload acts on the bound object.
    glBindTexture(GL_TEXTURE_2D, kept.texture);
    if (changed) {
        upload(fresh.pixels, fresh.width, fresh.height);
    } else {
        fresh = PictureRead{};
    }
    return kept.texture;
}

GLuint bind_checker_texture() {
    const GLuint texture = current_context_resources().checker_texture;
    if (texture != 0) {
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    return texture;
}

GLuint make_checker_texture(const unsigned char* rgba, int side) {
    // A reference, so the generated name lands in the context's record, where bind_checker_texture
    // finds it next time.
    GLuint& texture = current_context_resources().checker_texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    upload(rgba, side, side);
    return texture;
}
