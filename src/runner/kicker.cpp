/*
 * Makes the runner jump on touching the ramp. The ramp's collider is switched off before the jump
 * is asked for, so the ramp is spent even if the controller ignores the call.
 */
#include "runner/kicker.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/collider.h"
#include "runner/player_controller.h"
#include "runner/track_contact.h"

ENGINE_REGISTER_COMPONENT(Kicker, "Kicker");

void Kicker::OnStart() {
    col = GetComponent<engine::Collider>();
}

void Kicker::OnTriggerEnter(engine::Collider& other) {
    if (!TrackContact::IsRunner(other) || (col && !col->Enabled())) return;
    if (col) col->SetEnabled(false);
    TrackContact::Taken("Kicker");
    if (auto* controller = other.gameObject()->GetComponent<PlayerController>()) controller->Jump();
}
