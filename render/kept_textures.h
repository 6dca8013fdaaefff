// The texture objects each window keeps, for the pieces that bind a texture
// without load_texture's texturing set-up (the track's gravel and checker).
#pragma once

#include "gfx/gl_api.h"

// Binds the current window's texture of `file_name`, reading and uploading
// the picture first when this window has not got it yet or the file has
// changed. Returns the texture name.
GLuint bind_kept_texture(const char* file_name);

// Binds the current window's start/finish checker texture, made on first use.
GLuint bind_checker_texture();
