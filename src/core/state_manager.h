#pragma once
// A small finite-state machine keyed by enumeration values of any enumeration type.
//
//   enum class Phase { Idle, Run };
//   machine->Configure(this);
//   machine->AddState(Phase::Idle, std::make_shared<IdleState>());
//   machine->ChangeState(Phase::Idle);   // then UpdateExecute() from the owner's frame
//
// Keys of two enumeration types are different keys even with the same number. A key's name (for
// the messages) is EnumName(key) when such a function is found for its type (by argument-dependent
// lookup or in the global namespace), else its number: no compiler tricks to read enumerator names.
#include <any>
#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>

#include "core/state.h"
#include "platform/engine/component.h"

struct StateKey {
    std::type_index type;
    int value;
    std::string name;

    bool operator==(const StateKey& o) const { return type == o.type && value == o.value; }
    bool operator<(const StateKey& o) const { return type != o.type ? type < o.type : value < o.value; }

    template <class E>
    requires std::is_enum_v<E>
    static StateKey Of(E key) {
        std::string name;
        if constexpr (requires {
                          { EnumName(key) } -> std::convertible_to<std::string>;
                      })
            name = std::string(EnumName(key));
        else
            name = std::to_string(static_cast<long long>(key));
        return {std::type_index(typeid(E)), static_cast<int>(key), std::move(name)};
    }
};

// ChangeState to a key without a state: "State {key} selectionMode exist in state stack".
class StateNotFound : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class StateManager : public engine::Component {
  public:
    void Configure(std::any go) { owner = std::move(go); }

    // A key already registered is refused with std::invalid_argument; the first state stays.
    void AddState(const StateKey& key, std::shared_ptr<State> state);
    template <class E>
    requires std::is_enum_v<E>
    void AddState(E key, std::shared_ptr<State> state) { AddState(StateKey::Of(key), std::move(state)); }

    // Exit of the current state, then Enter(owner) of the new one, then the warning
    // "Change state to: {key}". An unknown key throws StateNotFound and changes nothing.
    void ChangeState(const StateKey& key);
    template <class E>
    requires std::is_enum_v<E>
    void ChangeState(E key) { ChangeState(StateKey::Of(key)); }

    void UpdateExecute();

    const std::optional<StateKey>& CurrentStateKey() const { return _stateKey; }
    State* CurrentState() const { return currentState; }
    State* LastState() const { return lastState; }

  private:
    std::optional<StateKey> _stateKey;
    std::map<StateKey, std::shared_ptr<State>> states;
    State* currentState = nullptr;
    State* lastState = nullptr;
    std::any owner;
};
