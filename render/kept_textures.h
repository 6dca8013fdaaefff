// The texture objects each window keeps, for the pieces that bind a texture
// without load_texture's texturing set-up (the track's gravel and checker).
// The pictures themselves belong to the caller: a picture read afresh is
// handed back, and the checker is made by the caller on first use.
#pragma once

#include "gfx/gl_api.h"
#include "render/picture_file.h"

// Binds the current window's texture of `file_name`, reading and uploading
// the picture first when this window has not got it yet or the file has
// changed. A picture read afresh goes to `fresh`, its pixels then the
// caller's to free; otherwise `fresh` is left empty. Returns the texture name.
GLuint bind_kept_texture(const char* file_name, PictureRead& fresh);

// Binds the current window's start/finish checker texture once it has one
// and returns its name; 0 (and nothing bound) when it has none yet.
GLuint bind_checker_texture();

// Makes, binds and returns the current window's checker texture from `rgba`,
// `side` pixels square.
GLuint make_checker_texture(const unsigned char* rgba, int side);
