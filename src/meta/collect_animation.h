#pragma once
// A burst of reward icons that explodes from this object and flies, one after another, to a
// target (the coin counter), reporting each arrival's progress so a number can count up with
// them. The icons are copies of the object's first child, made once at creation. The icons fly
// in this object's own frame, so the target may sit anywhere on the same canvas.
//
// Each icon's progress is its index over amount - 1; a single icon reports 1 (it is the whole
// reward), so a caller counting up still ends at its total.
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_event.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class CollectAnimation : public engine::Behaviour {
  public:
    static constexpr float EXPLODE_TIME = 0.6f;
    static constexpr float FLIGHT_STAGGER = 0.08f;     // between icons taking off
    static constexpr float COMPLETE_PER_ICON = 0.05f;  // added to the completion time per icon
    // Flight distances and speeds are in units of this many canvas units (a phone screen's
    // canvas is about ten units across), so speeds read as they would for a world object.
    static constexpr float CANVAS_UNITS_PER_UNIT = 100.0f;

    engine::Ref<engine::GameObject> target;
    int amount = 10;
    float radius = 10.0f;
    bool autoStart = false;
    engine::UiEvent<> completeEvent;
    engine::UiEvent<float> stepEvent;
    float moveSpeed = 1000.0f;
    float delay = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> icons;

    void Visit(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;

    // Starts one collect and returns at once; the callbacks come in later frames.
    void Collect(std::function<void()> onComplete, std::function<void(float)> onStep, float speed);

    // The progress an arriving icon reports.
    static float Progress(int index, int amount);
};
