#pragma once
// The runner's body: the two size values, the calculations gates and obstacles apply to them,
// the tweens that show each change on the height rig and the girth morph, the capsule kept
// fitted to the body, and the death sequence, which it reports to the level session above.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/tween/tween.h"

namespace engine {
class Animator;
class CharacterController;
class Rigidbody;
class SkinnedMeshRenderer;
}  // namespace engine

class SplineController;

class Player : public engine::Behaviour {
  public:
    static constexpr float tweenTime = 0.45f;  // every size tween, seconds
    static constexpr float baseTall = 0.2f;
    static constexpr float baseWeight = 0.2f;

    // Settings of the skin model.
    engine::Ref<engine::Animator> animator;
    engine::Ref<SplineController> splineController;
    engine::RefList<engine::SkinnedMeshRenderer> skinnedMeshes;  // blend shape 0: the girth morph
    engine::Ref<engine::Rigidbody> head;
    // The running object's capsule, found on creation.
    engine::Ref<engine::CharacterController> capsule;

    void Visit(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;

    // Apply a calculation string ("+10", "*2", "/2"...) written for the value in hundredths.
    // An empty string changes nothing; one that does not evaluate logs the error and changes
    // nothing.
    void CalculateTall(const std::string& calculation);
    void CalculateWeight(const std::string& calculation);

    // Tween the shown height (rig parameter) / girth (morph weight) toward the value.
    void UpdateTall(float newTall);
    void UpdateWeight(float newWeight);
    // Capsule height and centre up to the head.
    void UpdateCollider();
    // The death sequence, when Dead().
    void CheckDie();

    float Tall() const { return tall; }
    void SetTall(float value) { tall = value; }
    float Weight() const { return weight; }
    void SetWeight(float value) { weight = value; }
    float Power() const { return (weight + tall) * 0.5f; }
    bool Dead() const { return weight <= 0.0f || tall <= 0.1f; }
    // This body's death has been reported (once, at the first run of the death sequence).
    bool Lose() const { return lose; }

    // Called at the first run of a body's death sequence; the level session sets it and decides
    // what the death means for the level.
    static inline void (*deathReport)(const Player&) = nullptr;

    engine::SkinnedMeshRenderer* GetBone() const;
    engine::Rigidbody* Head() const;
    engine::Animator* Animator() const;

  private:
    float FirstMorphWeight() const;
    void SetMorphWeights(float value);
    void Trigger(const char* name);

    float weight = baseWeight;
    float tall = baseTall;
    engine::Tween tallTween;
    engine::Tween weightTween;  // also the vanish tween at death
    bool lose = false;
};
