/*
 * Sets off a bomb when the runner touches it: the model gives way to the effect, and both of the
 * player's sizes take the same calculation.
 */
#include "runner/bomb.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/collider.h"
#include "runner/player.h"
#include "runner/track_contact.h"

ENGINE_REGISTER_COMPONENT(Bomb, "Bomb");

void Bomb::Visit(engine::FieldVisitor& v) {
    v.Field("calculation", calculation);
    v.Field("model", model);
    v.Field("fx", fx);
}

void Bomb::OnStart() {
    TrackContact::WarnMissing(*this, {{"model", model.Get() != nullptr}, {"fx", fx.Get() != nullptr}});
    TrackContact::Show(fx.Get(), false);
    col = GetComponent<engine::Collider>();
}

void Bomb::OnTriggerEnter(engine::Collider& other) {
    if (!TrackContact::IsRunner(other) || (col && !col->Enabled())) return;
    // Doubles as the spent flag: the check above turns away further contacts once the collider is
    // off.
    if (col) col->SetEnabled(false);
    TrackContact::Show(model.Get(), false);
    TrackContact::PlayEffect(fx.Get());
    TrackContact::Taken("Bomb");
    Player* player = TrackContact::FindPlayer(other);
    // Without a player the bomb is still used up, but no size changes and no sound plays.
    if (!player) return;
    player->CalculateWeight(calculation);
    player->CalculateTall(calculation);
    TrackContact::Play("explosion");
    TrackContact::Impact("Bomb", player);
}
