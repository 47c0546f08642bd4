#pragma once
// The end of a level the runner survives: takes the controls away, adds the size bonus to the
// level's gems, rushes the runner to the take-off point, jumps it into the boss and sends the
// boss flying, the farther the bigger the runner; then it reports the end to the level session,
// which opens the result. A stop request (the body dying) ends the finale where it stands, and a
// runner that is already dying when it reaches the arch starts none.
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/object.h"
#include "platform/tween/tween.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
}  // namespace engine
class Player;

class FinishLine : public engine::Behaviour {
  public:
    static constexpr float fallSpeed = 16.0f;  // boss flight, units per second
    static constexpr float rushTime = 3.5f;    // seconds
    static constexpr float kickTime = 1.8f;
    static constexpr float kickHeight = 2.0f;
    static constexpr float flightHeight = 3.0f;
    static constexpr float spread = 15.0f;  // random reach along minDistance's forward axis

    float kickShake = 1.6f;  // the camera shake's strength at the kick

    // Settings of the level.
    engine::Ref<engine::GameObject> jumpPoint;
    engine::Ref<engine::GameObject> kickPoint;
    engine::Ref<engine::Animator> boss;
    engine::RefList<engine::GameObject> fx;
    engine::Ref<engine::GameObject> minDistance;
    engine::Ref<engine::GameObject> maxDistance;

    engine::Tween rushTween;

    // The runner reached the finish line of the current level alive (the level session reads it).
    static bool Finished;
    // Set by Stop(); the finish line reads and clears it once per frame.
    static bool stop;
    // Sets stop and writes "Stop" to the error log.
    static void Stop();
    // Called when a finale reaches its end (the boss landed, or the kick ended where there is no
    // boss) with the runner's body, if it still exists; the level session sets it.
    static inline void (*finaleReport)(const Player*) = nullptr;

    // Gems the finale adds: the runner's power in hundredths, rounded half to even, plus 10.
    static int SizeBonus(float weight, float tall);
    // Where the boss lands: r units out along minDistance's forward axis, then toward
    // maxDistance by the power clamped to [0, 1].
    static glm::vec3 LandingPoint(const glm::vec3& minPosition, const glm::vec3& minForward,
                                  const glm::vec3& maxPosition, float power, float r);
    static float FlightTime(const glm::vec3& from, const glm::vec3& to);

    // A finale is under way (started and neither stopped nor ended).
    bool Running() const { return running_; }
    // How far the boss flew in the last finale of this level; 0 before it landed.
    static float BossDistance() { return bossDistance_; }
    // The best flight kept before this level's (the preference "BestFlight"); 0 before it landed.
    static float BestBefore() { return bestBefore_; }
    // Game time the current level's finish line started (the level's start).
    static double LevelStartTime() { return levelStart_; }

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    engine::Coroutine Finale(engine::GameObject* runner);
    void Ended(const Player* body);

    bool entered_ = false;  // the first entry of the runner starts the finale; later ones do nothing
    bool running_ = false;
    static inline float bossDistance_ = 0.0f;
    static inline float bestBefore_ = 0.0f;
    static inline double levelStart_ = 0.0;
};
