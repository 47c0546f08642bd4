#pragma once
// A headless runtime with input and the interface event system, a phone-sized screen, and
// builders for canvases and rects.
#include <memory>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine_test_support.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event_system.h"

class UiTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        oldW_ = engine::Screen::Width();
        oldH_ = engine::Screen::Height();
        oldDpi_ = engine::Screen::Dpi();
        engine::Screen::Set(540, 960, 160.0f);
        rt_->AddSystem(std::make_shared<engine::InputSystem>());
        events_ = std::make_shared<engine::UiEventSystem>();
        rt_->AddSystem(events_);
    }
    void TearDown() override {
        events_.reset();
        EngineTest::TearDown();
        engine::Screen::Set(oldW_, oldH_, oldDpi_);
    }

    engine::Canvas* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
        engine::GameObject* g = engine::GameObject::Create(name);
        auto* c = g->AddComponent<engine::Canvas>();
        c->sortOrder = sortOrder;
        return c;
    }
    // A rect under parent: anchors, pivot, anchored position and size delta (canvas units).
    engine::RectTransform* MakeRect(engine::GameObject* parent, const std::string& name, glm::vec2 anchorMin,
                                    glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
                                    glm::vec2 size) {
        engine::GameObject* g = engine::GameObject::Create(name, parent);
        auto* r = g->AddComponent<engine::RectTransform>();
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->pivot = pivot;
        r->anchoredPosition = position;
        r->sizeDelta = size;
        return r;
    }
    // Centred on the parent's middle.
    engine::RectTransform* MakeBox(engine::GameObject* parent, const std::string& name, glm::vec2 position,
                                   glm::vec2 size) {
        return MakeRect(parent, name, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), position, size);
    }

    // The middle of a rect as a pointer position (pixels, origin bottom-left).
    static glm::vec2 PointerAt(const engine::RectTransform* r) {
        engine::UiRect s = r->ScreenRect();
        glm::vec2 c = s.Center();
        return {c.x, static_cast<float>(engine::Screen::Height()) - c.y};
    }
    void Press(glm::vec2 p) { engine::Input::Push({engine::InputEvent::PointerDown, p}); }
    void Move(glm::vec2 p) { engine::Input::Push({engine::InputEvent::PointerMove, p}); }
    void Release(glm::vec2 p) { engine::Input::Push({engine::InputEvent::PointerUp, p}); }
    // Down in one frame, up in the next.
    void Tap(glm::vec2 down, glm::vec2 up) {
        Press(down);
        Frames(1);
        Release(up);
        Frames(1);
    }

    std::shared_ptr<engine::UiEventSystem> events_;
    int oldW_ = 0, oldH_ = 0;
    float oldDpi_ = 0.0f;
};
