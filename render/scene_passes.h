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
// matrix holds.
void draw_scene();
