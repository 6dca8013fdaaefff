// What each window's GL context keeps between frames. The two windows share
// no GL objects, so texture objects and display lists are kept per context;
// a context is told apart by the current GLX context, which owns exactly
// those names whichever window or tool made it current.
#pragma once

#include <GL/gl.h>

#include <memory>
#include <vector>

#include "cars/list_names.h"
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
    const void* context = nullptr;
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

// The current GLX context, or null when none is current.
const void* current_gl_context();

// The resources of the current context, made empty on its first use.
ContextResources& current_context_resources();

template <typename Draw>
void call_scenery_list(SceneryList piece, Draw draw) {
    current_context_resources().scenery_lists.call(static_cast<unsigned int>(piece), draw);
}
