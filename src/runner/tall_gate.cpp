/*
 * Supplies the gate's effect by handing its calculation to the player's CalculateTall.
 */
#include "runner/tall_gate.h"

#include "platform/engine/type_registry.h"
#include "runner/player.h"

ENGINE_REGISTER_COMPONENT(TallGate, "TallGate");

void TallGate::Apply(Player& player) {
    player.CalculateTall(calculation);
}
