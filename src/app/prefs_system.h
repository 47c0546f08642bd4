#pragma once
// Drives the preference store: each frame hands recent changes to its writer thread (never waiting);
// pause and quit wait until everything is on disk.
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
