/*
 * Cuts a runner that enters the trigger. The spare piece, hidden at the start, takes the body's
 * look and is placed and shown before the calculation changes the height, so it copies the body as
 * it was on contact. Sound and impact follow, and disabling the collider spends the blade.
 */
#include "runner/cutter.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "runner/player.h"
#include "runner/track_contact.h"

ENGINE_REGISTER_COMPONENT(Cutter, "Cutter");

void Cutter::Visit(engine::FieldVisitor& v) {
    v.Field("calculation", calculation);
    v.Field("fx", fx);
}

void Cutter::OnStart() {
    TrackContact::WarnMissing(*this, {{"fx", fx.Get() != nullptr}});
    if (fx) fx->gameObject()->SetActive(false);
    col = GetComponent<engine::Collider>();
}

void Cutter::OnTriggerEnter(engine::Collider& other) {
    // The collider's enabled state doubles as the armed flag; the end of this method clears it.
    if (!TrackContact::IsRunner(other) || (col && !col->Enabled())) return;
    Player* player = TrackContact::FindPlayer(other);
    if (!player) return;

    if (engine::SkinnedMeshRenderer* piece = fx.Get()) {
        if (engine::SkinnedMeshRenderer* bone = player->GetBone()) {
            piece->SetBlendShapeWeight(0, bone->GetBlendShapeWeight(0));
            piece->sharedMaterials.assign(1, bone->MaterialFor(0));
        }
        engine::Rigidbody* head = player->Head();
        // Without a head, the player's own position stands in when looking for the nearest point
        // on the runner's collider.
        const glm::vec3 headAt = head ? head->transform()->Position() : player->transform()->Position();
        const glm::vec3 p = other.ClosestPoint(headAt);
        engine::Transform* t = piece->transform();
        const glm::vec3 v = t->Forward();
        const float y0 = t->Position().y;
        // Takes x and z from the contact but height from the piece, then backs off half a unit
        // along its forward: contact (1, 2, 10), forward (0, 0, 1) and height 0.3 give (1, 0.3,
        // 9.5).
        t->SetPosition({p.x - 0.5f * v.x, y0 - 0.5f * v.y, p.z - 0.5f * v.z});
        TrackContact::BreakOff(*piece->gameObject());
        piece->gameObject()->SetActive(true);
    }
    engine::Log::Error("cut");
    player->CalculateTall(calculation);
    TrackContact::Play("tearing");
    TrackContact::Impact("Cutter", player);
    if (col) col->SetEnabled(false);
    TrackContact::Taken("Cutter");
}
