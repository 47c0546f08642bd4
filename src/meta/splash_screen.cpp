/*
 * Fills a progress bar, then after a delay hides the loading panel and asks for an advert.
 * OnUpdate drives it all: it fills the bar, then schedules MyMethod, which sets loaded. From then
 * on it just keeps the panel hidden.
 */
#include "meta/splash_screen.h"

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/image.h"
#if __has_include("ads/app_open.h")
#include "ads/app_open.h"
// Lets MyMethod leave the advert out of a build that lacks the header.
#define VORPLEX_HAS_APP_OPEN 1
#endif

ENGINE_REGISTER_COMPONENT(SplashScreen, "SplashScreen");

void SplashScreen::Visit(engine::FieldVisitor& v) {
    v.Field("splashFillImage", splashFillImage);
    v.Field("loadingTime", loadingTime);
    v.Field("loadingPanel", loadingPanel);
}

void SplashScreen::OnStart() {
    if (engine::Image* bar = splashFillImage.Get()) bar->fillAmount = 0.0f;
}

void SplashScreen::OnUpdate() {
    engine::GameObject* panel = loadingPanel.Get();
    if (loaded) {
        if (panel && panel->ActiveSelf()) panel->SetActive(false);
        return;
    }
    engine::Image* bar = splashFillImage.Get();
    // At 0.5 per second the bar takes 2 s to fill; without a bar the delay starts straight away.
    if (bar && bar->fillAmount < 1.0f) {
        bar->fillAmount += engine::Time::UnscaledDeltaTime() * loadingTime;
        return;
    }
    // Asked again each frame until it has run; a run that finds the splash done only hides it again.
    engine::Ref<SplashScreen> self(this);
    Invoke("MyMethod", FINISH_DELAY, [self] {
        if (self) self->MyMethod();
    });
}

void SplashScreen::MyMethod() {
    if (engine::GameObject* panel = loadingPanel.Get()) panel->SetActive(false);
    loaded = true;
#ifdef VORPLEX_HAS_APP_OPEN
    if (AppOpen* ads = AppOpen::Instance()) ads->ShowAppOpenAd();
#endif
}
