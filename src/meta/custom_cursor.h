#pragma once
// Keeps a cursor picture under the pointer. The picture starts hidden; the screen that holds it
// decides whether to show it.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class RectTransform;
}

class CustomCursor : public engine::Behaviour {
  public:
    engine::Ref<engine::RectTransform> customCursor;

    void Visit(engine::FieldVisitor& v) override { v.Field("customCursor", customCursor); }
    void OnCreate() override;
    void OnUpdate() override;
};
