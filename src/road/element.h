#pragma once
// A track object placed along its segment's centre line at a distance. The element sits on the
// line, turned to the road's direction there; objects below it keep their own offsets.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace RoadCreator {

class SolidRoad;
class GroupElement;

class Element : public engine::Behaviour {
  public:
    // Distance from the segment's start, or from the enclosing group's distance; negative: never placed.
    float position = 0.0f;
    // Links found by UpdatePosition; not scene data.
    engine::Ref<SolidRoad> groupPath;
    engine::Ref<GroupElement> groupElement;
    float lastPosition = 0.001f;  // position at the last UpdatePosition move
    float tmpPos = 0.0f;

    void Visit(engine::FieldVisitor& v) override { v.Field("position", position); }

    // position plus the enclosing groups' distances once linked.
    float Position() const;
    float LocalPosition() const { return position; }
    void SetPosition(float p) { position = p; }

    virtual void Init() = 0;
    virtual void OnHit(engine::GameObject* collider) = 0;
    virtual void ManualValidate() {}

    // Links the element to its group and segment, then, once the segment is initialised and
    // position changed since the last move, puts it on the centre line.
    void UpdatePosition();
};

}  // namespace RoadCreator
