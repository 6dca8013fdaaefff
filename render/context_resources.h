// What each window's GL context keeps between frames for the scene: its
// texture objects and display lists, kept in the per-context registry.
#pragma once

#include <memory>
#include <vector>

#include "gfx/gl_api.h"
#include "gfx/list_block.h"
#include "render/picture_file.h"

// One picture file's texture object in one context.
struct KeptTexture {
    explicit KeptTexture(const char* file_name) : picture(file_name) {}
    WatchedPicture picture;
    GLuint texture = 0;
};

// The scenery's pieces kept as display lists. Only the spinning sign's cone
// is worth one: freeglut builds its vertex arrays again on every
// glutSolidCone, while the flat faces of the rest draw no faster from a list
// in llvmpipe.
enum class SceneryList : unsigned int { spin_cone, count };

struct ContextResources {
    bool track_end_list_compiled = false;
    bool pole_list_compiled = false;
    ListBlock scenery_lists{static_cast<GLsizei>(SceneryList::count)};
    GLuint checker_texture = 0;
    std::vector<std::unique_ptr<KeptTexture>> textures;

    // The entry of `file_name`, made (without any GL object yet) on first use.
    KeptTexture& texture_of(const char* file_name);
};

// Calls the current context's list of `piece`, compiled from `draw` on its
// first call there (see ListBlock::call).
template <typename Draw>
void call_scenery_list(SceneryList piece, Draw draw);

// The resources of the current context, made empty on its first use.
ContextResources& current_context_resources();

template <typename Draw>
void call_scenery_list(SceneryList piece, Draw draw) {
    current_context_resources().scenery_lists.call(static_cast<unsigned int>(piece), draw);
}
