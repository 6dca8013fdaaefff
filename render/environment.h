// The static scene's state between and during draws: texture loading, the
// four texture toggles the menu switches, the shadow flag of the scenery and
// the angle of the spinning sign.
#pragma once

#include "gfx/gl_api.h"

struct SceneryPiece;

// Side in pixels of the square start/finish checker image.
constexpr int CHECKER_SIDE = 64;

class Environment {
public:
    // Every field starts at 0. Constant-initialised, so the global instance
    // is ready before any dynamic initialisation runs.
    constexpr Environment()
        : quadric(nullptr),
          image_width(0),
          image_height(0),
          image_components(0),
          image_pixels(nullptr),
          texture_id(0),
          gravel_texture_id(0),
          checker_image{},
          shadow_mode(0),
          spin_angle(0),
          track_textured(0),
          surface_textured(0),
          buildings_textured(0),
          signs_textured(0) {}

    // Makes the picture in `file_name` the bound 2D texture of the current
    // window and turns texturing on; the caller disables GL_TEXTURE_2D.
    // Each window keeps one texture object per file, read and uploaded on
    // first use and again only when the file has changed on disk.
    void load_texture(const char* file_name);
    // Fills checker_image: 8 x 8 squares of 8 pixels, black at the origin.
    void make_checker_image();
    // The current window's texture of `file_name` bound (see
    // bind_kept_texture); a picture read afresh is kept as image_pixels.
    GLuint bind_picture_texture(const char* file_name);
    // The current window's checker texture bound, made on first use there.
    GLuint bind_checker();
    // The scene's one GLU quadric (fill style), made on first use into
    // `quadric`. Quadrics hold no GL objects, so every window shares it.
    GLUquadric* fill_quadric();
    // Turns the spinning sign by 2 degrees; called once per simulation tick.
    void advance_spin();

    // The floor: the oval track (unlit, in the current colour or gravel) and
    // the grass field around it.
    void draw_track();
    void draw_ground();

    // Every fixed object of the stadium; nonzero `shadow` draws the shadow
    // version (SHADOW_MATERIAL, no textures).
    void draw_scenery(int shadow);
    // One piece of the layout in the current shadow mode, at its place.
    void draw_scenery_piece(const SceneryPiece& piece);
    void draw_building(const char* logo_file);
    void draw_sign(const char* image_file, float board_bottom);
    void draw_banner(const char* image_file, int two_sided);
    void draw_spinning_sign();

    GLUquadric* quadric;
    // The texture picture most recently read from a file, in any window: its
    // sizes and its RGBA pixels (owned here, released when the next read
    // replaces them; GL holds its own copy). Steady frames read nothing, so
    // these change only when a file is first used in a window or has
    // changed on disk.
    int image_width;
    int image_height;
    int image_components;
    unsigned char* image_pixels;
    // The texture objects last bound by load_texture or the checker strip,
    // and by the track's gravel, in the window drawn last.
    GLuint texture_id;
    GLuint gravel_texture_id;
    unsigned char checker_image[CHECKER_SIDE * CHECKER_SIDE * 4];  // RGBA
    int shadow_mode;
    float spin_angle;  // degrees
    int track_textured;
    int surface_textured;
    int buildings_textured;
    int signs_textured;
};

extern Environment environment;
