#pragma once
// The chapter progress bar: one dot per level of the current chapter. Each dot has at least five
// children used by position: 0 ahead, 1 passed, 2 current, 3 an ordinary dot (with the level
// number's text), 4 the special last dot of a chapter.
#include <any>

#include "core/game_event.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

class LevelBar : public engine::Behaviour {
  public:
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::GameObject> dotGroup;
    engine::Ref<engine::Image> fill;
    int startAppearLevel = 1;
    int dotAmount = 1;
    int chapterIndex = 0;

    void Init(int level);
    static void SetStatus(engine::GameObject* dot, int status);
    static void SetSpecial(engine::GameObject* dot, bool isSpecial);

    void OnLevelWarmup(GameEvent, engine::Component*, std::any) {}
    void OnLevelStart(GameEvent, engine::Component*, std::any) {}
    void OnLevelEnd(GameEvent, engine::Component*, std::any);

    void Visit(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
};
