#pragma once
// The full-screen loading overlay, on the root of the "LoadingPanel" resource prefab. SceneMaster
// clones and drives it; this component holds its parts and sizes the banner cover.
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

class LoadingPanel : public engine::Behaviour {
  public:
    engine::Ref<engine::CanvasGroup> CanvasGroup;     // the whole overlay's opacity
    engine::Ref<engine::GameObject> loadingObject;    // the loading indicator
    engine::Ref<engine::GameObject> shieldObject;     // an input shield without indicator
    engine::Ref<engine::RectTransform> bannerShield;  // covers the bottom banner advert; off until asked

    // The live overlay: set when it is created (first switched on), cleared when destroyed.
    static LoadingPanel* Instance() { return instance_.Get(); }

    void Visit(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnDestroy() override;

    // Height of the banner the ad network shows at this screen's width: 90 dp on screens wider
    // than 720 dp, else 50 dp; converted to pixels and switched on. Nothing switches it off.
    void ShowBannerShield();

  private:
    static inline engine::Ref<LoadingPanel> instance_;
};
