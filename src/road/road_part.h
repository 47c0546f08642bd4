#pragma once
// A segment of a level's road: answers world position and orientation at a fraction t in [0, 1]
// of its centre line. SolidRoad is the one concrete kind.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace RoadCreator {

class RoadPart : public engine::Behaviour {
  public:
    float Width = 3.0f;  // centre line to each edge of the driving surface
    engine::Ref<RoadPart> Backward;
    engine::Ref<RoadPart> Next;

    void Visit(engine::FieldVisitor& v) override;

    virtual void Init() = 0;
    virtual glm::vec3 GetPointAtTime(float t) = 0;
    virtual glm::quat GetDirectionAtTime(float t) = 0;
    virtual float Length() const = 0;
    virtual glm::vec3 EndPoint() const = 0;
    virtual glm::vec3 OutDirection() const = 0;
    virtual bool IsAirLine() const = 0;
    virtual void Enter() {}
    virtual void Exit() {}

    // Shows or hides every EnvironmentPart below the segment, inactive ones included.
    void SetActiveEnvironment(bool _active);
};

}  // namespace RoadCreator
