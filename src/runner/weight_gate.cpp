/*
 * Registers the gate with the engine and passes its calculation to the player's weight.
 */
#include "runner/weight_gate.h"

#include "platform/engine/type_registry.h"
#include "runner/player.h"

ENGINE_REGISTER_COMPONENT(WeightGate, "WeightGate");

void WeightGate::Apply(Player& player) {
    player.CalculateWeight(calculation);
}
