/*
 * Draws the chapter that holds the profile's level and animates the current dot when a level ends.
 * Init works out the chapter from the number of dots, then numbers each dot, sets its state and
 * fills the line. OnLevelEnd does no such arithmetic: it finds the current dot by its active child
 * 2, so it depends on the state Init left behind.
 */
#include "runner/level_bar.h"

#include "core/event_manager.h"
#include "core/profile.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/tween/tweens.h"
#include "platform/ui/text.h"

ENGINE_REGISTER_COMPONENT(LevelBar, "LevelBar");

namespace {
// A missing dot or child is skipped, which lets SetSpecial ask for child 4 on a dot that has only
// four.
void ShowChild(engine::GameObject* dot, size_t i, bool on) {
    if (dot && i < dot->ChildCount()) dot->Child(i)->SetActive(on);
}
}  // namespace

void LevelBar::Visit(engine::FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("canvasGroup", canvasGroup);
    v.Field("dotGroup", dotGroup);
    v.Field("fill", fill);
    v.Field("startAppearLevel", startAppearLevel);
    v.Field("dotAmount", dotAmount);
    v.Field("chapterIndex", chapterIndex);
}

void LevelBar::OnEnable() {
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(GameEvent::OnLevelWarmup, OnEvent::Bind(this, &LevelBar::OnLevelWarmup));
        bus->AddListener(GameEvent::OnLevelStart, OnEvent::Bind(this, &LevelBar::OnLevelStart));
        bus->AddListener(GameEvent::OnLevelEnd, OnEvent::Bind(this, &LevelBar::OnLevelEnd));
    }
}

void LevelBar::OnDisable() {
    // At quit the bus may already be gone: nothing to remove from then.
    if (EventManager::IsShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance()) {
        bus->RemoveEvent(GameEvent::OnLevelWarmup, OnEvent::Bind(this, &LevelBar::OnLevelWarmup));
        bus->RemoveEvent(GameEvent::OnLevelStart, OnEvent::Bind(this, &LevelBar::OnLevelStart));
        bus->RemoveEvent(GameEvent::OnLevelEnd, OnEvent::Bind(this, &LevelBar::OnLevelEnd));
    }
}

void LevelBar::OnStart() {
    if (Profile* p = Profile::Instance()) Init(p->Level());
}

void LevelBar::Init(int level) {
    // A level below startAppearLevel hides the bar's own object, but the dots are still filled in
    // below.
    gameObject()->SetActive(startAppearLevel <= level);
    engine::GameObject* dots = dotGroup.Get();
    if (!dots) {
        engine::Log::Error("Error: dotGroup is null!");
        return;
    }
    // The real child count replaces the value loaded from the settings, so the chapter's length
    // follows the dots placed under the group.
    dotAmount = static_cast<int>(dots->ChildCount());
    if (dotAmount < 1) return;  // an empty chapter has no dots to set
    // In 64 bits: a level at either end of int still numbers its dots without overflowing.
    const long long current = level;
    // Levels count from 1, hence the - 1: with 5 dots, level 5 gives 4 / 5 = 0 and stays in the
    // first chapter, while level 6 gives 5 / 5 = 1 and opens the second.
    chapterIndex = static_cast<int>((current - 1) / dotAmount);
    for (int i = 0; i < dotAmount; ++i) {
        engine::GameObject* dot = dots->Child(static_cast<size_t>(i));
        // The number's text sits on child 3, so at least four children are needed; a dot without
        // them keeps its look.
        if (dot->ChildCount() < 4) continue;
        auto* label = dot->Child(3)->GetComponent<engine::Text>();
        if (!label) continue;
        // With 5 dots and chapterIndex 1 the dots read 6 to 10. For level 7, dot 6 is passed, 7 is
        // current and 8 to 10 lie ahead; 10 is special, as it divides by 5.
        const long long n = static_cast<long long>(dotAmount) * chapterIndex + i + 1;
        label->text = std::to_string(n);
        SetStatus(dot, n == current ? 2 : (n < current ? 1 : 0));
        SetSpecial(dot, n % dotAmount == 0);
    }
    // The line has one gap fewer than there are dots. Level 7 of 5 dots is at position 6 % 5 = 1,
    // so the fill is 1/4; level 10 is at position 4 and fills it. Adding dotAmount before the
    // second remainder keeps the position from going negative for levels below 1, as % keeps the
    // sign of its left side.
    if (engine::Image* line = fill.Get()) {
        // A chapter of one dot has no line to fill between dots: it is full.
        line->fillAmount = dotAmount < 2
                               ? 1.0f
                               : (1.0f / static_cast<float>(dotAmount - 1)) *
                                     static_cast<float>(((current - 1) % dotAmount + dotAmount) % dotAmount);
    }
}

// Exactly one of the children 0 to 2 is left on, which is what lets OnLevelEnd recognise the
// current dot by child 2.
void LevelBar::SetStatus(engine::GameObject* dot, int status) {
    for (int i = 0; i < 3; ++i)
        ShowChild(dot, static_cast<size_t>(i), status == i);
}

void LevelBar::SetSpecial(engine::GameObject* dot, bool isSpecial) {
    ShowChild(dot, 3, !isSpecial);
    ShowChild(dot, 4, isSpecial);
}

void LevelBar::OnLevelEnd(GameEvent, engine::Component*, std::any) {
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->gameObject()->SetActive(true);
    engine::GameObject* dots = dotGroup.Get();
    if (!dots) return;
    for (size_t i = 0; i < dots->ChildCount(); ++i) {
        engine::GameObject* dot = dots->Child(i);
        // Passes over every dot but those shown as current.
        if (dot->ChildCount() < 3 || !dot->Child(2)->ActiveSelf()) continue;
        // Starts slightly small, so that after the one-second delay the tween swells the dot from
        // 0.9 to 1.1.
        dot->transform()->localScale = glm::vec3(0.9f);
        // The callback runs about 1.35 seconds later, when the dot may be gone; it holds a Ref and
        // checks it instead of keeping the raw pointer.
        engine::Ref<engine::GameObject> ref(dot);
        engine::Tweens::ScaleUniform(dot->transform(), 1.1f, 0.35f)
            .SetDelay(1.0f)
            .SetEase(engine::Ease::InOutBack)
            .SetTarget(dot)
            .OnComplete([ref] {
                if (engine::GameObject* d = ref.Get()) {
                    ShowChild(d, 1, true);
                    ShowChild(d, 2, false);
                }
            });
    }
}
