#pragma once
// What tall and weight gates share: a calculation string, its text on the gate, the red
// (penalty) or blue (bonus) look, and the one-shot run-through. Subclasses say which size the
// calculation changes.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
class TextMesh;
}  // namespace engine

class Player;

class CalculationGate : public engine::Behaviour {
  public:
    std::string calculation;
    engine::Ref<engine::TextMesh> calculationTextMesh;
    engine::Ref<engine::GameObject> red;
    engine::Ref<engine::GameObject> blue;

    void Visit(engine::FieldVisitor& v) override;
    // The look follows the calculation: its shown text, red for a penalty, blue otherwise.
    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Shows the text and the look for the current calculation.
    void Present();

  protected:
    virtual void Apply(Player& player) = 0;
};
