#pragma once
// Settings of the runtime's physics world, for game code.
#include <glm/glm.hpp>

namespace engine {

class Physics {
  public:
    static glm::vec3 Gravity();
    static void SetGravity(const glm::vec3& gravity);
    // Symmetric; layers 0 to 31. Colliders of ignored pairs neither block nor trigger each other.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    // Field and transform changes reach the world at the next fixed step; this pushes them now.
    static void SyncTransforms();
};

}  // namespace engine
