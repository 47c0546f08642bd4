/*
 * Topples a wall block on its first contact with the runner and charges the player for it. The
 * contact makes the collider solid, pushes the body over, flips the shared side for the next
 * barrier and then applies the calculation to one of the player's sizes. The active flag makes
 * later contacts do nothing.
 */
#include "runner/barrier.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/runtime.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "runner/player.h"
#include "runner/track_contact.h"

ENGINE_REGISTER_COMPONENT(Barrier, "Barrier");

namespace {
// Registered during static initialisation; the comma expression only gives the call a value to
// store.
const bool kReset [[maybe_unused]] = (engine::Runtime::OnReset([] { Barrier::pushLeft = true; }), true);

// Uniform on the surface of the unit sphere.
glm::vec3 OnUnitSphere() {
    // Equal bands of z cover equal areas of a sphere, so uniform z and angle give a uniform point.
    // For z = 0.6 the ring radius is 0.8; the max guards the root against rounding below zero.
    const float z = engine::Random::Range(-1.0f, 1.0f);
    const float angle = engine::Random::Range(0.0f, glm::two_pi<float>());
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}
}  // namespace

void Barrier::Visit(engine::FieldVisitor& v) {
    v.Field("calculation", calculation);
    v.Field("leftDirection", leftDirection);
    v.Field("rightDirection", rightDirection);
    v.Field("force", force);
    v.Field("active", active);
}

void Barrier::OnStart() {
    rb = GetComponent<engine::Rigidbody>();
    col = GetComponent<engine::Collider>();
    TrackContact::WarnMissing(*this, {{"leftDirection", leftDirection.Get() != nullptr},
                                      {"rightDirection", rightDirection.Get() != nullptr},
                                      {"Rigidbody", rb.Get() != nullptr}});
}

void Barrier::OnTriggerEnter(engine::Collider& other) {
    if (!active || !TrackContact::IsRunner(other)) return;
    if (col) col->isTrigger = false;
    if (rb) Fall();
    // Flipped after Fall, which reads it, and flipped even when there is no body to push.
    pushLeft = !pushLeft;
    active = false;
    TrackContact::Taken("Barrier");
    Player* player = TrackContact::FindPlayer(other);
    if (!player) return;
    // On a tie the cost goes to Tall.
    if (player->Weight() > player->Tall())
        player->CalculateWeight(calculation);
    else
        player->CalculateTall(calculation);
    TrackContact::Play("punch");
    TrackContact::Impact("Barrier", player);
}

void Barrier::Fall() {
    // Without its axis objects the barrier falls across its own right axis.
    engine::GameObject* axis = pushLeft ? leftDirection.Get() : rightDirection.Get();
    glm::vec3 d = axis ? axis->transform()->Forward() : transform()->Right() * (pushLeft ? -1.0f : 1.0f);
    // The layer first, so the push that syncs the body at once takes it along.
    TrackContact::BreakOff(*gameObject());
    rb->useGravity = true;
    // The push acts at a random point one unit from the object's position, so the spin differs
    // from fall to fall.
    rb->AddForceAtPosition(d * force, transform()->Position() + OnUnitSphere());
}
