#include "gfx/context_registry.h"

#include "gfx/gl_context.h"

namespace context_registry_detail {

namespace {

struct ContextEntry {
    const void* context;
    std::vector<std::unique_ptr<Slot>> slots;
};

}  // namespace

std::vector<std::unique_ptr<Slot>>& current_slots() {
    // A program has two contexts; a linear search beats any map at that size
    // and allocates nothing once both are known.
    static std::vector<ContextEntry> entries;
    const void* context = current_gl_context();
    for (ContextEntry& entry : entries) {
        if (entry.context == context) {
            return entry.slots;
        }
    }
    entries.push_back({context, {}});
    return entries.back().slots;
}

std::size_t next_kind() {
    static std::size_t kinds = 0;
    return kinds++;
}

}  // namespace context_registry_detail
