#pragma once
// The developers' frame-time read-out with "Prev" and "Next" buttons that step the saved level
// counter and reload the gameplay screen, drawn through Dear ImGui beside the developer window.
// One read-out is registered with the renderer for the whole run; it draws the live GameDebug.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class GameDebug : public engine::Behaviour {
  public:
    bool debug = false;           // draw the read-out and the buttons
    bool autoScreenshot = false;  // kept for the level photographs (see level_photographer.h)
    float deltaTime = 0.0f;       // smoothed frame time, seconds

    void Visit(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    // The buttons: the level counter one up or down (no lower bound), then the gameplay reloads.
    void Next();
    void Prev();
    // "12.3 ms (81 fps)"
    static std::string ReadOut(float deltaTime);
    // The read-out and the buttons, into the current ImGui frame.
    void Draw();

  private:
    static inline engine::Ref<GameDebug> live_;
};
