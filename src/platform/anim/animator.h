#pragma once
// Plays a model's animation controller: triggers fire transitions between states, whose clips
// move child transforms and blend-shape weights, cross-fading between states. Bindings to the
// animated objects are made once at start; advancing allocates nothing.
//
// Scene field "controller": a controller under Resources ("Skins/Base/Body" reads
// Resources/Skins/Base/Body.anim.json), or the controller's JSON object inline.
// An animator owns the values its clips name: each frame it writes every one of them (the rest
// pose where the current state has no track), so game code that adjusts them does so in
// OnLateUpdate.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace engine {

class SkinnedMeshRenderer;

class Animator : public Behaviour {
  public:
    nlohmann::json controller;  // resource path or inline controller (scene setting)
    float speed = 1.0f;         // multiplies every state's speed

    // An inline controller is checked when the file is read, so a bad one refuses the file.
    static bool CheckController(const nlohmann::json& controller, std::string& error);
    void Visit(FieldVisitor& v) override {
        v.Field("controller", controller, CheckController);
        v.Field("speed", speed);
    }
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    // Code may set a controller directly; the animator starts at its entry state and binds when it
    // first plays.
    void SetController(std::shared_ptr<const AnimatorController> c);
    const AnimatorController* Controller() const { return ctrl_.get(); }

    // A trigger stays set until a transition takes it (or it is reset); names no transition
    // uses are ignored.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    // The state being played, or faded into during a cross-fade. Empty without a controller.
    const std::string& CurrentState() const;
    bool IsInState(std::string_view name) const;
    bool IsInTransition() const { return fading_; }
    // Seconds played in the current state over its clip's length (passes 1 as it loops or holds).
    float NormalizedTime() const;

    // Straight into a state (no fade), or by a cross-fade of the given seconds. Unknown names are
    // ignored.
    void Play(std::string_view state);
    void CrossFade(std::string_view state, float seconds);

    // Moves the controller on by dt seconds (times speed) and writes the pose. OnUpdate calls it
    // with the frame's game time.
    void Advance(float dt);
    // Finds the animated objects again (after the model's children changed) and takes their
    // present values as the rest pose.
    void Rebind();

  private:
    struct Binding {
        Ref<GameObject> object;
        Ref<SkinnedMeshRenderer> skin;
        int blendIndex = -1;
    };
    void Bind();
    void StartTransition(int to, float duration);
    void Evaluate();
    void Write();

    std::shared_ptr<const AnimatorController> ctrl_;
    std::vector<Binding> bindings_;  // one per controller channel
    std::vector<uint8_t> triggers_;
    std::vector<float> rest_, from_, frozen_, pose_;
    int current_ = -1;
    int fromState_ = -1;  // -1 during a fade: fading out of the frozen pose
    float time_ = 0.0f, fromTime_ = 0.0f, fade_ = 0.0f, fadeDuration_ = 0.0f;
    bool fading_ = false;
    bool bound_ = false;
};

}  // namespace engine
