// What each GL context keeps between frames (texture objects, display lists,
// pictures read for it), in one registry. Each kind of state, a
// default-constructible type, has one instance per context, made on its first
// use in that context. The two windows share no GL objects, so nothing kept
// for one may be used in the other.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace context_registry_detail {

struct Slot {
    virtual ~Slot() = default;
};

template <typename T>
struct Held final : Slot {
    T value;
};

// The slots of the current context (see current_gl_context), its entry made
// empty on first use.
std::vector<std::unique_ptr<Slot>>& current_slots();

// A number of its own for each kind of state, handed out on first use.
std::size_t next_kind();

template <typename T>
std::size_t kind_of() {
    static const std::size_t kind = next_kind();
    return kind;
}

}  // namespace context_registry_detail

// The current context's instance of `T`, made on its first use there. Once
// every kind is known in both contexts a call allocates nothing.
template <typename T>
T& per_context() {
    using namespace context_registry_detail;
    std::vector<std::unique_ptr<Slot>>& slots = current_slots();
    const std::size_t kind = kind_of<T>();
    if (slots.size() <= kind) {
        slots.resize(kind + 1);
    }
    if (!slots[kind]) {
        slots[kind] = std::make_unique<Held<T>>();
    }
    return static_cast<Held<T>&>(*slots[kind]).value;
}
