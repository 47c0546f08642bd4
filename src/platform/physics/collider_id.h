#pragma once
// A small value handle to one collider or character in a PhysicsWorld.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

// The generation tells a removed collider's handle from the one that later reuses its slot.
struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: never issued

    bool IsNone() const { return generation == 0; }
    auto operator<=>(const ColliderId&) const = default;
};

}  // namespace engine

template <>
struct std::hash<engine::ColliderId> {
    size_t operator()(const engine::ColliderId& id) const noexcept {
        return std::hash<uint64_t>{}((static_cast<uint64_t>(id.generation) << 32) | id.index);
    }
};
