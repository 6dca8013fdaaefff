// The static scene's state between and during draws: texture loading, the
// four texture toggles the menu switches, the shadow flag of the scenery and
// the angle of the spinning sign.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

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

    // Turns the spinning sign by 2 degrees; called once per simulation tick.
    void advance_spin();

    GLUquadric* quadric;
    int image_width;
    int image_height;
    int image_components;
    unsigned char* image_pixels;
    GLuint texture_id;
    GLuint gravel_texture_id;
    unsigned char checker_image[64 * 64 * 4];
    int shadow_mode;
    float spin_angle;  // degrees
    int track_textured;
    int surface_textured;
    int buildings_textured;
    int signs_textured;
};

extern Environment environment;
