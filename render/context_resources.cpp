#include "render/context_resources.h"

#include <GL/glx.h>

#include <cstring>

namespace {

// A program has two contexts; a linear search beats any map at that size and
// allocates nothing once both are known.
std::vector<std::unique_ptr<ContextResources>>& all_contexts() {
    static std::vector<std::unique_ptr<ContextResources>> contexts;
    return contexts;
}

}  // namespace

KeptTexture& ContextResources::texture_of(const char* file_name) {
    for (const auto& kept : textures) {
        if (std::strcmp(kept->picture.name().c_str(), file_name) == 0) {
            return *kept;
        }
    }
    textures.push_back(std::make_unique<KeptTexture>(file_name));
    return *textures.back();
}

const void* current_gl_context() {
    return glXGetCurrentContext();
}

ContextResources& current_context_resources() {
    const void* context = current_gl_context();
    auto& contexts = all_contexts();
    for (const auto& resources : contexts) {
        if (resources->context == context) {
            return *resources;
        }
    }
    contexts.push_back(std::make_unique<ContextResources>());
    contexts.back()->context = context;
    return *contexts.back();
}
