/*
 * Finds or creates a picture's entry by file name, among the resources the registry keeps for the
 * current GL context.
 */
#include "render/context_resources.h"

#include <cstring>

#include "gfx/context_registry.h"

KeptTexture& ContextResources::texture_of(const char* file_name) {
    for (const auto& kept : textures) {
        if (std::strcmp(kept->picture.name().c_str(), file_name) == 0) {
            return *kept;
        }
    }
    // Growing the vector moves only the pointers, so references returned earlier stay valid.
    textures.push_back(std::make_unique<KeptTexture>(file_name));
    return *textures.back();
}

ContextResources& current_context_resources() {
    return per_context<ContextResources>();
}
