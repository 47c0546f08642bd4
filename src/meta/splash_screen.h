#pragma once
// The start-up splash: its bar fills at loadingTime per second; a moment after it is full the
// panel goes and the app-open advert is asked for (it shows only one that is loaded and fresh).
#include "core/singleton_dont_destroy.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

class SplashScreen : public SingletonDontDestroy<SplashScreen> {
  public:
    static constexpr float FINISH_DELAY = 1.2f;

    engine::Ref<engine::Image> splashFillImage;
    float loadingTime = 0.5f;
    engine::Ref<engine::GameObject> loadingPanel;
    bool loaded = false;

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnUpdate() override;
    void MyMethod();
};
