#pragma once
// The app-open advert: loaded when the component starts, shown when asked (the splash asks once
// its bar is full) while it is loaded and under four hours old. Nothing reloads it.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/singleton.h"

namespace engine {
class AdHandle;
}

class AppOpen : public Singleton<AppOpen> {
  public:
    using LocalClock = std::chrono::system_clock;
    static constexpr std::chrono::hours APPOPEN_TIMEOUT{4};
    static constexpr const char* UNIT_ID = "ca-app-pub-3940256099942544/9257395921";
    static constexpr const char* KEYWORD = "runner-game";

    enum class AppState { Background, Foreground };

    // Only OnAdClosedEvent is ever raised; the rest are there for scenes that listen.
    std::function<void()> OnAdLoadedEvent, OnAdFailedToLoadEvent, OnAdOpeningEvent, OnAdFailedToShowEvent,
        OnUserEarnedRewardEvent, OnAdClosedEvent;

    AppOpen();
    ~AppOpen() override;

    void OnStart() override;
    void OnUpdate() override;

    bool IsAppOpenAdAvailable() const;
    void ShowAppOpenAd();
    void RequestAndLoadAppOpenAd();
    void DestroyAppOpenAd();
    // The load request's targeting keywords.
    std::string CreateAdRequest() const { return KEYWORD; }
    void OnAppStateChanged(AppState state);

    // Local time; tests put their own clock here. Null restores.
    static void SetClock(std::function<LocalClock::time_point()> clock);
    static LocalClock::time_point Now();

    const std::shared_ptr<engine::AdHandle>& Advert() const { return appOpenAd; }
    LocalClock::time_point ExpireTime() const { return appOpenExpireTime; }

  private:
    std::shared_ptr<engine::AdHandle> loading;
    std::shared_ptr<engine::AdHandle> appOpenAd;
    LocalClock::time_point appOpenExpireTime{};
    std::string lastLoadError;
    bool showNextFrame = false;
    double askedAt = 0;
    std::shared_ptr<AppOpen*> self;
};
