#pragma once
// A one-shot burst of small cubes (gem sparkle, bomb blast, scaler puff): `count` particles leave
// the object's position inside a cone around its up axis, fall with gravity, and change colour and
// size over their life. The pool is allocated once when the component is created; playing,
// simulating and drawing allocate nothing. Every particle of every burst shares one mesh and
// material flags, so they draw as one instanced batch.
//
// Particles are opaque (colour alpha is not blended, which would break the batch): fade them out
// with endSize 0. Their motion is in world space, so a burst stays where it was played.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/render_types.h"

namespace engine {

class ParticleBurst : public Behaviour {
  public:
    int count = 16;                // particles per burst; the pool's size, read at creation
    float speed = 4.0f;            // start speed, units per second
    float speedRandomness = 0.5f;  // 0..1: share of the speed a particle may lose at random
    float spread = 30.0f;          // cone half-angle in degrees around up (180: every way)
    float gravity = 9.81f;         // downward acceleration, units per second squared
    float lifetime = 0.8f;         // seconds
    glm::vec4 startColor{1.0f};    // colour at birth and at the end of life
    glm::vec4 endColor{1.0f};
    float startSize = 0.2f;  // cube edge at birth and at the end of life
    float endSize = 0.0f;
    float spin = 360.0f;  // degrees per second about each particle's own axis
    bool playOnStart = false;
    bool lit = false;
    int seed = 0;       // with the object's id: each burst has its own sequence
    int sortKey = 100;  // keeps the particles together in the draw order

    static constexpr int MAX_COUNT = 4096;

    ~ParticleBurst() override;
    void Visit(FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnUpdate() override;

    // (Re)starts the burst from where the object is now, reusing the pool.
    void Play();
    void Stop();
    bool IsPlaying() const { return alive_ > 0; }
    int AliveCount() const { return alive_; }
    size_t PoolCapacity() const { return pool_.capacity(); }

    // Moves the particles on by dt seconds (OnUpdate does this with the frame's game time).
    void Simulate(float dt);

    // One draw item per live particle of every enabled burst, appended (the render system's walk).
    static void AppendDrawItems(std::vector<DrawItem>& items);
    // The one cube every particle draws.
    static const MeshPtr& SharedMesh();

  private:
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        glm::vec3 axis{0.0f, 1.0f, 0.0f};
        float angle = 0.0f;  // degrees at birth
        float age = 0.0f;
    };
    float Next();  // uniform in [0, 1)
    void AppendItems(std::vector<DrawItem>& items) const;

    std::vector<Particle> pool_;
    int alive_ = 0;
    uint32_t rng_ = 0;
    Material material_;
    bool listed_ = false;
};

}  // namespace engine
