/*
 * Keeps states by key and runs one at a time: ChangeState switches between them and UpdateExecute
 * runs the current one, if there is one.
 */
#include "core/state_manager.h"

#include "platform/engine/type_registry.h"
#include "platform/log/log.h"

ENGINE_REGISTER_COMPONENT(StateManager, "StateManager");

void StateManager::AddState(const StateKey& key, std::shared_ptr<State> state) {
    if (!state) throw std::invalid_argument("StateManager: no state given for key " + key.name);
    // On a duplicate key emplace changes nothing, so the first state stays registered.
    if (!states.emplace(key, std::move(state)).second)
        throw std::invalid_argument("StateManager: an item with the same key has already been added: " +
                                    key.name);
}

void StateManager::ChangeState(const StateKey& key) {
    auto it = states.find(key);
    // Checked before the old state is left, so an unknown key throws with the machine unchanged.
    if (it == states.end()) throw StateNotFound("State " + key.name + " selectionMode exist in state stack");
    if (currentState) {
        lastState = currentState;
        currentState->Exit();
    }
    _stateKey = key;
    // Set before Enter, so a state that changes state from its own Enter is the one that gets the
    // Exit.
    currentState = it->second.get();
    currentState->Enter(owner);
    engine::Log::Warning("Change state to: " + key.name);
}

void StateManager::UpdateExecute() {
    if (currentState) currentState->Execute();
}
