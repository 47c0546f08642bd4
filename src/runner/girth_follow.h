#pragma once
// Keeps a limb at the side of the body whatever its girth: the shoulder moves out as the girth
// morph widens the torso and in as it thins, so at zero girth the hands stay on the body (and a
// wide runner's arms are not swallowed by it). Placed after all other per-frame work, from the
// morph weight the girth tween has just set.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class Player;

class GirthFollow : public engine::Behaviour {
  public:
    engine::Ref<Player> body;  // whose first body mesh's girth morph (blend shape 0) it reads
    float radius = 0.42f;      // the torso's half width at morph weight 0
    float growth = 2.5f;       // the morph's added width at weight 100, in torso widths
    float gap = 0.18f;         // from the torso's side out to the shoulder

    // The shoulder's distance from the body's axis at a morph weight (percent).
    float SideAt(float morphWeight) const;

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnLateUpdate() override;

  private:
    float side_ = 1.0f;  // -1 on the left
};
