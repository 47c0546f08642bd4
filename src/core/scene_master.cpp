/*
 * Turns SceneID values into scene names for the engine's loader, and drives one overlay that is
 * cloned when the manager is created. ShowLoading switches the overlay on and sets a countdown,
 * OnFixedUpdate runs it down and blanks the content, and HideLoading fades the group and then
 * switches the object off. They share showLoadingTime and fade_.
 */
#include "core/scene_master.h"

#include "platform/engine/prefab.h"
#include "platform/engine/resources.h"
#include "platform/engine/run_report.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/tween/tweens.h"

ENGINE_REGISTER_COMPONENT(SceneMaster, "SceneMaster");

// [SECTION] scenes
namespace {
// The --report's "screens": every screen asked for, with the real time it was asked for.
void ReportScreen(SceneID scene) {
    engine::RunReport::Append("screens",
                              {{"name", EnumName(scene)}, {"time", engine::Time::RealtimeSinceStartup()}});
}
}  // namespace

void SceneMaster::OpenScene(SceneID scene) {
    ReportScreen(scene);
    engine::SceneManager::LoadSceneAsync(EnumName(scene), engine::LoadSceneMode::Additive);
}

void SceneMaster::CloseScene(SceneID scene) {
    const std::string name = EnumName(scene);
    // Sends one unload request per match, so a screen opened twice gets two. Walking by index
    // works because the unloads finish in a later frame and the list does not shrink under the
    // loop.
    for (int i = 0; i < engine::SceneManager::SceneCount(); ++i)
        if (engine::SceneManager::GetSceneAt(i)->Name() == name) engine::SceneManager::UnloadSceneAsync(name);
}

void SceneMaster::ReloadScene(SceneID scene) {
    ReportScreen(scene);
    engine::SceneManager::LoadSceneAsync(EnumName(scene), engine::LoadSceneMode::Single);
}

// [SECTION] loading overlay
void SceneMaster::OnCreate() {
    auto prefab = engine::Resources::Load<engine::Prefab>("LoadingPanel");
    if (!prefab) {
        engine::Log::Error("SceneMaster: no \"LoadingPanel\" resource; the loading overlay is off");
        return;
    }
    engine::GameObject* clone = engine::Instantiate(*prefab);
    // The overlay's own creation waits until it is first switched on; it must survive scene
    // loads before that too.
    engine::DontDestroyOnLoad(clone);
    loadingPanel = clone->GetComponent<LoadingPanel>();
    // Without the component there is nothing to drive the clone with, so it is destroyed;
    // loadingPanel stays empty and the overlay methods return early.
    if (!loadingPanel) {
        engine::Log::Error("SceneMaster: \"LoadingPanel\" has no LoadingPanel component on its root");
        engine::Destroy(clone);
    }
}

void SceneMaster::ShowLoading(float time, bool useShield) {
    if (!loadingPanel) return;
    loadingPanel->gameObject()->SetActive(true);
    if (loadingPanel->loadingObject) loadingPanel->loadingObject->SetActive(!useShield);
    if (loadingPanel->shieldObject) loadingPanel->shieldObject->SetActive(useShield);
    // Killed before alpha goes back to 1: a fade still running would lower it again and switch the
    // overlay off when it completes.
    fade_.Kill();
    if (loadingPanel->CanvasGroup) loadingPanel->CanvasGroup->alpha = 1.0f;
    showLoadingTime = time;
}

void SceneMaster::OnFixedUpdate() {
    if (!loadingPanel || !loadingPanel->gameObject()->ActiveSelf()) return;
    showLoadingTime -= engine::Time::FixedDeltaTime();
    // ShowLoading(1, true) with a fixed step of 0.02 s drops the shield after about 50 steps.
    if (showLoadingTime < 0.0f) {
        if (loadingPanel->loadingObject) loadingPanel->loadingObject->SetActive(false);
        if (loadingPanel->shieldObject) loadingPanel->shieldObject->SetActive(false);
    }
}

void SceneMaster::HideLoading() {
    if (!loadingPanel) return;
    fade_.Kill();
    engine::Ref<engine::CanvasGroup> group = loadingPanel->CanvasGroup;
    engine::Ref<LoadingPanel> panel = loadingPanel;
    // A call in mid-fade goes on from the current alpha, again over the full FADE_TIME. Without a
    // group the tween runs from 0 to 0 and merely delays the switch-off.
    float from = group ? group->alpha : 0.0f;
    // The callbacks hold Refs and test them, since the panel can be destroyed before the fade
    // ends.
    fade_ = engine::Tweens::Float(from, 0.0f, FADE_TIME,
                                  [group](float a) {
                                      if (group) group->alpha = a;
                                  })
                .SetTarget(panel->gameObject())
                .OnComplete([panel] {
                    if (panel) panel->gameObject()->SetActive(false);
                });
}

void SceneMaster::ShowBannerShield() {
    if (loadingPanel) loadingPanel->ShowBannerShield();
}
