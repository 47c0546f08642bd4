#pragma once
// A scenery block: one alternative child object per EnvironmentTheme, indexed by its value.
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "road/environment_theme.h"

namespace engine {
class GameObject;
}

namespace RoadCreator {

class EnvironmentPart : public engine::Behaviour {
  public:
    engine::RefList<engine::GameObject> themes;

    void Visit(engine::FieldVisitor& v) override { v.Field("themes", themes); }

    // Shows exactly the object at the theme's index; a theme beyond the list hides them all.
    void ActiveTheme(EnvironmentTheme theme);
};

}  // namespace RoadCreator
