// The feature scenes, each drawn once by Mesa's GL and once by the layer.
#pragma once

// X(name, tolerance in levels, pixels allowed beyond it).
#define GL11_SCENES(X)                   \
    X(immediate_primitives, 1, 0)        \
    X(matrix_calls, 1, 0)                \
    X(depth_test, 1, 0)                  \
    X(directional_light, 1, 0)           \
    X(positional_light, 1, 0)            \
    X(spot_light, 1, 0)                  \
    X(ambient_and_diffuse, 1, 0)         \
    X(normalize_scaled, 1, 0)            \
    X(mirrored_winding, 1, 0)            \
    X(folded_polygons, 1, 0)             \
    X(flat_shading, 1, 0)                \
    X(fog_exp, 1, 0)                     \
    X(fog_linear_and_exp2, 1, 0)         \
    X(fogged_gravel, 1, 0)               \
    X(fog_behind_the_eye, 1, 0)          \
    X(texture_env_modes, 1, 0)           \
    X(texgen_object_linear, 1, 0)        \
    X(texgen_eye_linear, 1, 0)           \
    X(blending, 1, 0)                    \
    X(stencil, 1, 0)                     \
    X(display_lists, 1, 0)               \
    X(nested_lists_current_normal, 1, 0) \
    X(bitmap_at_raster_depth, 1, 0)      \
    X(pixels_in_fog, 1, 0)               \
    X(draw_pixels, 1, 0)                 \
    X(push_pop_attrib, 1, 0)             \
    X(lines_and_points, 1, 0)            \
    X(joined_draws, 1, 0)                \
    X(joined_list_draws, 1, 0)           \
    X(clipped_neighbours, 1, 0)          \
    X(glu_quadrics, 1, 0)                \
    X(glut_solids, 1, 0)

using Gl11Scene = void (*)();

constexpr int GL11_SCENE_SIZE = 80;
