/*
 * Counts a gem toward the level when the runner touches it, then swaps its model for the effect.
 * The gem's own collider doubles as the taken mark: it is switched off on the first touch, and
 * later entries are ignored while it is off.
 */
#include "runner/gem.h"

#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/collider.h"
#include "runner/track_contact.h"

ENGINE_REGISTER_COMPONENT(Gem, "Gem");

namespace {
// The count is static and outlives every gem, so a new runtime has to zero it.
const bool kReset [[maybe_unused]] = (engine::Runtime::OnReset([] { Gem::Earned = 0; }), true);
}

void Gem::Visit(engine::FieldVisitor& v) {
    v.Field("model", model);
    v.Field("fx", fx);
}

void Gem::OnStart() {
    TrackContact::WarnMissing(*this, {{"model", model.Get() != nullptr}, {"fx", fx.Get() != nullptr}});
    // Hidden here so that the effect first shows when the gem is taken.
    TrackContact::Show(fx.Get(), false);
    col = GetComponent<engine::Collider>();
}

void Gem::OnTriggerEnter(engine::Collider& other) {
    if (!TrackContact::IsRunner(other) || (col && !col->Enabled())) return;
    Earned += VALUE;
    if (col) col->SetEnabled(false);
    TrackContact::Show(model.Get(), false);
    TrackContact::PlayEffect(fx.Get());
    TrackContact::Play("collect");
    TrackContact::Taken("Gem");
}
