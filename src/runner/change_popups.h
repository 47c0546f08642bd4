#pragma once
// The change a gate made, shown where it happened: "+20", "x2", "-15" rising over the gate's lane
// in the gate's colour and fading out, carried along with the runner so it stays in view. A small
// pool of labels is made once from the template child; a new pop-up takes the oldest label, so
// showing one never builds an object.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace engine {
class TextMesh;
}

class ChangePopups : public engine::Behaviour {
  public:
    engine::Ref<engine::TextMesh> label;  // the template, a child; hidden until used
    int count = 4;
    float duration = 0.9f;  // seconds
    float rise = 1.6f;      // units it climbs over the duration
    float height = 3.6f;    // above the gate's foot where it appears
    glm::vec4 bonusColor{0.2f, 0.6f, 1.0f, 1.0f};
    glm::vec4 penaltyColor{1.0f, 0.23f, 0.29f, 1.0f};

    static ChangePopups* Instance() { return instance_.Get(); }
    // A pop-up of the shown text over the gate's foot, in the penalty or the bonus colour; it
    // moves on as `runner` does, except sideways.
    void Show(const glm::vec3& at, const std::string& text, bool penalty, engine::GameObject* runner);

    void Visit(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnLateUpdate() override;

  private:
    struct Popup {
        engine::Ref<engine::TextMesh> text;
        engine::Ref<engine::GameObject> runner;
        glm::vec3 from{0.0f};
        glm::vec3 runnerFrom{0.0f};
        glm::vec4 color{1.0f};
        float age = -1.0f;  // < 0: idle
    };
    static inline engine::Ref<ChangePopups> instance_;
    std::vector<Popup> pool_;
    size_t next_ = 0;
    glm::vec3 baseScale_{1.0f};
};
