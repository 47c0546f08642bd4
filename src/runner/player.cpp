/*
 * Keeps the runner's height and girth and plays out what a change does to the body. A calculation
 * sets the stored size at once, and a tween then brings the rig or the morph to it; gameplay
 * values such as Power() thus run ahead of what is seen. Death is handled in two steps: the update
 * methods stop the finale and trigger the fall immediately, while CheckDie runs when the tween
 * completes, reports the death, throws the head and shrinks the body away. Both size tweens end in
 * CheckDie, so either size can bring on the death.
 */
#include "runner/player.h"

#include <glm/glm.hpp>

#include <optional>

#include "core/game_constanst.h"
#include "platform/anim/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/tween/tweens.h"
#include "runner/calculation.h"
#include "runner/finish_line.h"
#include "runner/player_controller.h"
#include "runner/spline_controller.h"

ENGINE_REGISTER_COMPONENT(Player, "Player");

namespace {
// The new size value, or nothing (the evaluator's error logged).
std::optional<float> Evaluate(const CalculationResult& r) {
    if (!r.value) engine::Log::Errorf("Player: {}", r.error);
    return r.value;
}

// Draws points in the cube around the sphere until one falls inside. About 52 in 100 do, so two
// draws are usually enough, and the points are spread evenly through the volume.
glm::vec3 RandomInsideUnitSphere() {
    for (;;) {
        glm::vec3 p{engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
                    engine::Random::Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}
}  // namespace

void Player::Visit(engine::FieldVisitor& v) {
    v.Field("animator", animator);
    v.Field("splineController", splineController);
    v.Field("skinnedMeshes", skinnedMeshes);
    v.Field("head", head);
}

void Player::OnCreate() {
    engine::GameObject* parent = gameObject()->Parent();
    capsule = parent ? parent->GetComponentInParent<engine::CharacterController>() : nullptr;
    // The head rides in the top of the capsule: it must never block its own runner.
    if (capsule && head) {
        const int a = capsule->gameObject()->Layer(), b = head->gameObject()->Layer();
        // Equal layers are left alone: ignoring a layer against itself would switch off contacts
        // between all objects on it.
        if (a != b) engine::Physics::IgnoreLayerCollision(a, b);
    }
}

void Player::OnStart() {
    std::string missing;
    if (!splineController) missing += " splineController";
    if (!head) missing += " head";
    // A model on the interface layer is a preview (shop, reward screen): no capsule, by design.
    if (!capsule && gameObject()->Layer() != GameConstanst::UILayer) missing += " capsule";
    if (!animator) missing += " animator";
    if (!missing.empty()) engine::Log::Warningf("Player: {}: missing{}", gameObject()->Path(), missing);
}

void Player::CalculateTall(const std::string& calculation) {
    if (calculation.empty()) return;
    const std::optional<float> v = Evaluate(CalculateTallValue(tall, calculation));
    if (!v) return;
    tall = *v;
    // Maps the stored size to the rig's parameter: 1.0 stays 1.0, the base 0.2 becomes 0.04, and
    // the death limit 0.1 becomes -0.08.
    UpdateTall(tall * 1.2f - 0.2f);
}

void Player::CalculateWeight(const std::string& calculation) {
    if (calculation.empty()) return;
    const std::optional<float> v = Evaluate(CalculateWeightValue(weight, calculation));
    if (!v) return;
    weight = *v;
    // Maps the stored size to a morph weight: 1.0 becomes 100, the base 0.2 becomes 4, and 0,
    // where the runner dies, becomes -20.
    UpdateWeight(weight * 120.0f - 20.0f);
}

// Starts from the height the rig shows now, not from the old stored size, so a change arriving in
// the middle of a tween carries on without a jump. The old tween is killed first, or both would
// write the rig.
void Player::UpdateTall(float newTall) {
    SplineController* rig = splineController.Get();
    const float from = rig ? rig->tall : 0.0f;
    tallTween.Kill();
    tallTween = engine::Tweens::Float(from, newTall, tweenTime,
                                      [this](float value) {
                                          // Applied at once, so the capsule fit on completion reads
                                          // the head where this value puts it.
                                          if (SplineController* r = splineController.Get()) {
                                              r->tall = value;
                                              r->Apply();
                                          }
                                      })
                    .SetTarget(this)
                    .OnComplete([this] {
                        // Fitted before the death check, because CheckDie detaches the head from
                        // which the capsule's height is read.
                        UpdateCollider();
                        CheckDie();
                    });
    // Tests the stored size, which is already final here, so the fall begins with the tween and
    // not 0.45 seconds later.
    if (Dead()) {
        FinishLine::Stop();
        Trigger("fall");
    }
}

// The first mesh gives the starting weight for all of them; SetMorphWeights writes one value to
// every mesh, which keeps them in step.
void Player::UpdateWeight(float newWeight) {
    const float from = FirstMorphWeight();
    weightTween.Kill();
    weightTween =
        engine::Tweens::Float(from, newWeight, tweenTime, [this](float value) { SetMorphWeights(value); })
            .SetTarget(this)
            .OnComplete([this] { CheckDie(); });
    if (Dead()) {
        FinishLine::Stop();
        Trigger("fall");
    }
}

void Player::UpdateCollider() {
    engine::CharacterController* c = capsule.Get();
    engine::Rigidbody* h = head.Get();
    if (!c || !h) return;
    // The head's position in the body's own space gives the height. A head at 1.8 makes the
    // capsule 1.8 high with its centre at 0.9, so its foot stays at the body's origin.
    const float height = transform()->InverseTransformPoint(h->transform()->Position()).y;
    c->height = height;
    c->center = {c->center.x, height * 0.5f, c->center.z};
}

void Player::CheckDie() {
    if (!Dead()) return;
    // Both size tweens can end on a dead body, so this may be reached twice; the flag is set
    // before the call and limits the report to one.
    if (!lose) {
        lose = true;
        if (deathReport) deathReport(*this);
    }
    PlayerController::CanSwipe = false;

    if (engine::Rigidbody* h = head.Get()) {
        engine::Transform* ht = h->transform();
        // Detached so that the head no longer follows the body's transform and can fly on its own.
        ht->SetParent(nullptr, true);
        // Must come before the force, since a kinematic body does not respond to forces.
        h->isKinematic = false;
        const float force = static_cast<float>(engine::Random::Range(300, 650));
        // Pushing at a random point within one unit of the head, not at its centre, makes it
        // tumble as well as fly.
        h->AddForceAtPosition(ht->Forward() * force, ht->Position() + RandomInsideUnitSphere());
    }

    const float from = FirstMorphWeight();
    // A girth tween still running would write the same morph weights as the vanishing one. The new
    // tween takes its place in weightTween and runs on to -30, below the -20 of a zero weight,
    // before the meshes are hidden.
    weightTween.Kill();
    weightTween =
        engine::Tweens::Float(from, -30.0f, tweenTime, [this](float value) { SetMorphWeights(value); })
            .SetEase(engine::Ease::Linear)
            .SetTarget(this)
            .OnComplete([this] {
                for (size_t i = 0; i < skinnedMeshes.size(); ++i)
                    if (engine::SkinnedMeshRenderer* m = skinnedMeshes[i]) m->gameObject()->SetActive(false);
            });
}

engine::SkinnedMeshRenderer* Player::GetBone() const {
    return skinnedMeshes.empty() ? nullptr : skinnedMeshes[0];
}

engine::Rigidbody* Player::Head() const {
    return head.Get();
}

engine::Animator* Player::Animator() const {
    return animator.Get();
}

// Without a mesh the girth tween starts from 0 and still runs, so its completion reaches CheckDie
// all the same.
float Player::FirstMorphWeight() const {
    const engine::SkinnedMeshRenderer* m = GetBone();
    return m ? m->GetBlendShapeWeight(0) : 0.0f;
}

void Player::SetMorphWeights(float value) {
    for (size_t i = 0; i < skinnedMeshes.size(); ++i)
        if (engine::SkinnedMeshRenderer* m = skinnedMeshes[i]) m->SetBlendShapeWeight(0, value);
}

void Player::Trigger(const char* name) {
    if (engine::Animator* a = animator.Get()) a->SetTrigger(name);
}
