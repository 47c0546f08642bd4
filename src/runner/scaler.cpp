/*
 * On the runner's touch it hides the model, plays the effect, counts the pickup and applies both
 * calculations to the body. Its own collider doubles as the taken mark: once that is disabled,
 * further touches are ignored.
 */
#include "runner/scaler.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/collider.h"
#include "runner/player.h"
#include "runner/track_contact.h"

ENGINE_REGISTER_COMPONENT(Scaler, "Scaler");

void Scaler::Visit(engine::FieldVisitor& v) {
    v.Field("calculationTall", calculationTall);
    v.Field("calculationWeight", calculationWeight);
    v.Field("model", model);
    v.Field("fx", fx);
}

void Scaler::OnStart() {
    TrackContact::WarnMissing(*this, {{"model", model.Get() != nullptr}, {"fx", fx.Get() != nullptr}});
    TrackContact::Show(fx.Get(), false);
    col = GetComponent<engine::Collider>();
}

void Scaler::OnTriggerEnter(engine::Collider& other) {
    if (!TrackContact::IsRunner(other) || (col && !col->Enabled())) return;
    if (col) col->SetEnabled(false);
    TrackContact::Show(model.Get(), false);
    TrackContact::PlayEffect(fx.Get());
    TrackContact::Taken("Scaler");
    Player* player = TrackContact::FindPlayer(other);
    // The pickup is already spent and counted by now, so a runner with no Player below it uses it
    // up without a size change or a sound.
    if (!player) return;
    player->CalculateWeight(calculationWeight);
    player->CalculateTall(calculationTall);
    TrackContact::Play("hit-03");
}
