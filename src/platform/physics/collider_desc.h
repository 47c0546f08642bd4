#pragma once
// The shapes a collider can take and everything needed to create one.
#include "platform/physics/rigidbody_desc.h"
#include "platform/render/mesh.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <optional>
#include <variant>

namespace engine {

// Sizes and centres are in the collider's local frame, before its transform's scale.
struct BoxShape {
    glm::vec3 size{1.0f};
    glm::vec3 center{0.0f};
    bool operator==(const BoxShape&) const = default;
};

struct SphereShape {
    float radius = 0.5f;
    glm::vec3 center{0.0f};
    bool operator==(const SphereShape&) const = default;
};

// Along local y; height includes both caps.
struct CapsuleShape {
    float radius = 0.5f;
    float height = 2.0f;
    glm::vec3 center{0.0f};
    bool operator==(const CapsuleShape&) const = default;
};

// Triangles are copied when the collider is built; static colliders only. Double-sided.
struct MeshShape {
    std::shared_ptr<const Mesh> mesh;
    bool operator==(const MeshShape&) const = default;  // same mesh object
};

using ColliderShape = std::variant<BoxShape, SphereShape, CapsuleShape, MeshShape>;

struct ColliderDesc {
    ColliderShape shape = BoxShape{};
    bool isTrigger = false;
    int layer = 0;  // 0..31
    bool enabled = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    // Bullet combines two colliders' values by multiplying them.
    float friction = 0.5f;
    float restitution = 0.0f;
    std::optional<RigidbodyDesc> rigidbody;  // none: a static collider
    void* userData = nullptr;
};

}  // namespace engine
