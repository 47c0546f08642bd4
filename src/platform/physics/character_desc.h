#pragma once
// An upright capsule moved by displacements, and what a move touched.
#include "platform/physics/collider_desc.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

struct CharacterDesc {
    CapsuleShape capsule;     // centre relative to position; always upright
    float skinWidth = 0.01f;  // gap kept between the capsule and what blocks it
    // Ground up to this steep (degrees) carries horizontal moves along its slope at full horizontal
    // speed and holds against downward moves; steeper surfaces are slid along like walls.
    float slopeLimit = 45.0f;
    int layer = 0;
    bool enabled = true;
    glm::vec3 position{0.0f};
    void* userData = nullptr;
};

enum class CollisionFlags : uint8_t {
    None = 0,
    Sides = 1,
    Above = 2,
    Below = 4,
};

inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
inline CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
    return a = a | b;
}
inline bool HasFlag(CollisionFlags flags, CollisionFlags flag) {
    return (static_cast<uint8_t>(flags) & static_cast<uint8_t>(flag)) != 0;
}

}  // namespace engine
