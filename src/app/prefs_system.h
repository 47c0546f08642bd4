#pragma once
// Writes the preference store shortly after changes, at pause and at quit.
#include "platform/engine/runtime.h"
#include "platform/engine/time.h"
#include "platform/prefs/preferences.h"

class PrefsSystem : public engine::FrameSystem {
  public:
    void EndFrame() override { engine::Preferences::Get().Tick(engine::Time::RealtimeSinceStartup()); }
    void OnPause(bool paused) override {
        if (paused) engine::Preferences::Get().OnPause();
    }
    void OnQuit() override { engine::Preferences::Get().OnQuit(); }
};
