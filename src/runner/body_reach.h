#pragma once
// How far a model's drawn meshes reach from its object along a direction: where a grown runner's
// front is, or a boss's back, so the two meet at the kick instead of passing through each other.
#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace BodyReach {

// The largest distance, along `direction` (unit), from the object's position to a corner of the
// world bounds of any active mesh below it (itself included); 0 when it shows none.
float Along(const engine::GameObject& model, const glm::vec3& direction);

}  // namespace BodyReach
