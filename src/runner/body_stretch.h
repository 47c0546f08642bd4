#pragma once
// Stretches its object along y so that it reaches from where it stands up to the height rig's
// point: the torso grows with Tall while the head rides on the rig. Set after all other
// per-frame work, from the rig's own parameter, so the order of late steps does not matter.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class SplineController;

class BodyStretch : public engine::Behaviour {
  public:
    engine::Ref<SplineController> rig;  // a sibling: both share one parent frame
    float length = 1.0f;                // the torso's length at scale 1

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnLateUpdate() override;
};
