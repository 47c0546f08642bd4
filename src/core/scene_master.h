#pragma once
// Screen flow: opens screens (scene assets named after SceneID values) over what is loaded,
// closes them, reloads one as the only scene; and owns the loading overlay (LoadingPanel).
// Every scene operation starts asynchronously and returns at once; the engine completes it in a
// later frame. Overlay operations do nothing once the overlay object is gone.
#include "core/loading_panel.h"
#include "core/scene_id.h"
#include "core/singleton.h"
#include "platform/tween/tween.h"

class SceneMaster : public Singleton<SceneMaster> {
  public:
    static constexpr float FADE_TIME = 0.2f;

    engine::Ref<LoadingPanel> loadingPanel;
    float showLoadingTime = 0.0f;  // seconds of overlay left, counted down in fixed steps

    void OpenScene(SceneID scene);    // additive
    void CloseScene(SceneID scene);   // every loaded scene of that name
    void ReloadScene(SceneID scene);  // single: only survivors of scene loads remain

    // Shows the overlay for time seconds with the input shield (useShield) or the indicator;
    // stops a running fade. When the time runs out the shield and indicator go off, but the
    // overlay itself stays on (showing nothing) until HideLoading.
    void ShowLoading(float time, bool useShield);
    // Fades the overlay out over FADE_TIME seconds, then switches it off.
    void HideLoading();
    void ShowBannerShield();

    void OnCreate() override;
    void OnFixedUpdate() override;

  private:
    engine::Tween fade_;
};
