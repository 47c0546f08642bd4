#pragma once
// The Main screen's settings: a gear button opens a panel of switches (SettingSwitch), a close
// button or a tap on the dimmed backdrop hides it again.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class SettingsPanel : public engine::Behaviour {
  public:
    engine::Ref<engine::Button> openButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> backdrop;     // optional: a tap outside the panel closes it
    engine::Ref<engine::GameObject> content;  // the panel, hidden until opened

    void Visit(engine::FieldVisitor& v) override;
    void OnCreate() override;

    void Open();
    void Close();
    bool IsOpen() const;
};
