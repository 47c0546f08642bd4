/*
 * Gathers the steps track objects share: recognise the runner, find its body, give sound and
 * effect, and record what was taken or lost. Impact is Cost plus a camera shake and a hit-stop.
 * Cost keeps a single type and body pair for the whole program, which LastCost reads back. The
 * sound manager, shake and warp are optional: a step is skipped when its instance is absent.
 */
#include "runner/track_contact.h"

#include <string>

#include "core/game_const.h"
#include "core/sound_manager.h"
#include "core/vibration.h"
#include "platform/engine/game_object.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_burst.h"
#include "runner/camera_shake.h"
#include "runner/player.h"
#include "runner/run_stats.h"
#include "runner/time_warp.h"

namespace TrackContact {

bool IsRunner(const engine::Collider& other) {
    const std::string& tag = GameConst::Data().playertag;
    return !tag.empty() && other.gameObject()->CompareTag(tag);
}

Player* FindPlayer(const engine::Collider& other) {
    return other.gameObject()->GetComponentInChildren<Player>();
}

bool IsPenalty(std::string_view key) {
    return key == "punch" || key == "explosion" || key == "tearing";
}

void Play(const char* key) {
    if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySFX(key, 1.0f);
    // Stands apart from the sound, so a penalty buzzes even when there is no sound manager.
    if (IsPenalty(key)) Vibration::Vibrate();
}

namespace {
// Only the pointer is kept, so callers must pass text that outlives it, such as a string literal.
const char* lastCost = nullptr;
engine::Ref<Player> lastCostBody;
}  // namespace

void Cost(const char* type, Player* body) {
    lastCost = type;
    lastCostBody = body;
}

void Impact(const char* type, Player* body) {
    Cost(type, body);
    if (CameraShake* shake = CameraShake::Instance()) shake->Shake();
    if (TimeWarp* warp = TimeWarp::Instance()) warp->HitStop();
}

const char* LastCost(const Player& body) {
    // Comparing the body keeps a cost met by one body from being reported for another, for
    // instance after a new body has replaced it.
    return lastCostBody.Get() == &body ? lastCost : nullptr;
}

void Show(engine::GameObject* part, bool on) {
    if (part) part->SetActive(on);
}

namespace {
// A walk rather than GetComponentsInChildren: a pickup in mid-run allocates nothing.
void PlayBursts(engine::GameObject& g) {
    // An inactive object ends the walk for its whole branch, so bursts below it are not played.
    if (!g.ActiveSelf()) return;
    for (const auto& c : g.Components())
        if (auto* burst = dynamic_cast<engine::ParticleBurst*>(c.get()); burst && burst->Enabled())
            burst->Play();
    for (size_t i = 0; i < g.ChildCount(); ++i)
        PlayBursts(*g.Child(i));
}
}  // namespace

void PlayEffect(engine::GameObject* fx) {
    if (!fx) return;
    // Must come before the walk, which turns back at once from an inactive object.
    fx->SetActive(true);
    PlayBursts(*fx);
}

void WarnMissing(const engine::Component& self, std::initializer_list<std::pair<const char*, bool>> parts) {
    std::string missing;
    for (const auto& [name, present] : parts) {
        if (present) continue;
        // The comma goes in only after a first name, so two absent parts read as "model, fx".
        if (!missing.empty()) missing += ", ";
        missing += name;
    }
    if (!missing.empty())
        engine::Log::Warningf("{}: {}: missing {}; it still works without", self.TypeName(),
                              self.gameObject()->Path(), missing);
}

void BreakOff(engine::GameObject& piece) {
    const GameConst& c = GameConst::Data();
    // The rule holds for the pair of layers, not for this piece, so setting it again with each
    // piece changes nothing. It is in place before the piece joins the broken layer.
    engine::Physics::IgnoreLayerCollision(c.brokenLayer, c.playerLayer);
    piece.SetLayer(c.brokenLayer);
}

void Taken(std::string_view type) {
    RunStats::Taken(type);
}

}  // namespace TrackContact
