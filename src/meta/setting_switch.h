#pragma once
// One big on/off switch of the settings panel over a player preference ("MusicOn", "SoundOn",
// "VibrateOn"): a tap flips and stores it at once; the track's colour and the knob's side show it.
#include <glm/glm.hpp>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class SettingSwitch : public engine::Behaviour {
  public:
    std::string key;                       // a UserSettings key
    engine::Ref<engine::Image> track;      // empty: the Image on the same object
    engine::Ref<engine::GameObject> knob;  // slides between knobOffX and knobOnX
    engine::Ref<engine::Text> stateLabel;  // "ON" / "OFF"
    glm::vec4 onColor{0.15f, 0.82f, 0.49f, 1.0f};
    glm::vec4 offColor{0.62f, 0.65f, 0.75f, 1.0f};
    float knobOnX = 55.0f, knobOffX = -55.0f;

    void Visit(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override { Refresh(); }

    // The preference now (unknown keys read as off).
    bool IsOn() const;
    void Toggle();
    // Shows the stored value.
    void Refresh();
};
