#pragma once
// How far the runner is through the level: a bar that fills from the start to the finish line,
// shown beside the chapter's level bar. It finds the level's runner and finish line when they
// are there (the screen opens beside the level, which loads after it).
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Image;
}
class FinishLine;
class PlayerController;

class LevelProgress : public engine::Behaviour {
  public:
    engine::Ref<engine::Image> fill;  // fill amount 0 at the start, 1 at the finish line

    // Share of the way done when `left` of `total` units remain.
    static float Progress(float left, float total);

    void Visit(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnLateUpdate() override;

  private:
    float Left() const;

    engine::Ref<PlayerController> runner_;
    engine::Ref<FinishLine> finish_;
    float total_ = 0.0f;
};
