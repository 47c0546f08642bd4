#pragma once
// A blade that cuts the runner shorter. The cut-off piece is dressed like the body, placed where
// the body met the blade and shown. It reacts only to a runner with a body below it; anything
// else leaves it armed.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Collider;
class SkinnedMeshRenderer;
}  // namespace engine

class Cutter : public engine::Behaviour {
  public:
    std::string calculation;
    engine::Ref<engine::SkinnedMeshRenderer> fx;  // the cut-off piece
    engine::Ref<engine::Collider> col;            // its own trigger, found when it starts

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
