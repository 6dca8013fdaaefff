// Composition of a frame's scene: light, fog, reflection and shadow passes.
#pragma once

// Scene toggles, 0 or 1, flipped by the menu.
extern int fog_on;
extern int reflections_on;
extern int shadows_on;

extern const float light_position[4];
extern const float shadow_plane[4];
extern float shadow_matrix[16];

// Projects onto `plane` along the direction of `light` (column-major result).
void build_shadow_matrix(float matrix[16], const float plane[4], const float light[4]);

// Draws the whole scene into the current window, whose camera the modelview
// matrix holds; the buffers are cleared, the stencil to 0 while reflections
// or shadows are on. Leaves lighting, blending and the stencil test off,
// depth test and GL_LIGHT0 on, fog as apply_fog set it.
void draw_scene();

// The passes draw_scene is made of.
// Fog on or off, with the clear colour that goes with it for the next frame.
void apply_fog();
// The track marked in the stencil, the cars mirrored in y = 0 inside it, and
// the translucent track over them.
void draw_reflection();
// The scenery and the cars flattened onto y = 0 along the light, in
// translucent black.
void draw_shadows();
