/*
 * Loads one app-open advert at start and tries to show it on the frame update after the app
 * returns to the foreground. A request sits in loading until its onLoaded handler moves it to
 * appOpenAd and sets its expiry, so appOpenAd holds only adverts that finished loading. Two clocks
 * are in use: the local one here decides expiry, while Ads::Now stamps the report entries.
 */
#include "ads/app_open.h"

#include "ads/ads.h"
#include "ads/ads_report.h"
#include "platform/ads/ad_network.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"

ENGINE_REGISTER_COMPONENT(AppOpen, "AppOpen");

namespace {
std::function<AppOpen::LocalClock::time_point()>& ClockSlot() {
    static std::function<AppOpen::LocalClock::time_point()> clock;
    return clock;
}
const bool kReset [[maybe_unused]] = (engine::Runtime::OnReset([] { ClockSlot() = nullptr; }), true);
}  // namespace

AppOpen::AppOpen() : self(std::make_shared<AppOpen*>(this)) {}
AppOpen::~AppOpen() = default;

void AppOpen::SetClock(std::function<LocalClock::time_point()> clock) {
    ClockSlot() = std::move(clock);
}

AppOpen::LocalClock::time_point AppOpen::Now() {
    auto& clock = ClockSlot();
    return clock ? clock() : LocalClock::now();
}

void AppOpen::OnStart() {
    RequestAndLoadAppOpenAd();
    engine::Log::Info("RequestAndLoadAppOpenAd....");
}

void AppOpen::OnUpdate() {
    if (showNextFrame) {
        // Cleared before showing, so several foreground changes between two updates lead to a
        // single attempt.
        showNextFrame = false;
        ShowAppOpenAd();
    }
}

bool AppOpen::IsAppOpenAdAvailable() const {
    // The comparison is strict, so an advert counts as expired at the very moment
    // appOpenExpireTime is reached.
    return appOpenAd && appOpenAd->IsLoaded() && Now() < appOpenExpireTime;
}

void AppOpen::ShowAppOpenAd() {
    double now = Ads::Now();
    if (!IsAppOpenAdAvailable()) {
        // NO_FILL also covers a load still under way. A loaded advert that gets here can only have
        // expired, and a load error other than "No fill" counts as a failure.
        const char* outcome = AdsReport::NO_FILL;
        if (appOpenAd && appOpenAd->IsLoaded())
            outcome = AdsReport::EXPIRED;
        else if (!appOpenAd && !lastLoadError.empty() && lastLoadError != "No fill")
            outcome = AdsReport::FAILED;
        AdsReport::Add(engine::AdKind::AppOpen, now, outcome);
        return;
    }
    // The handlers for opening and failing to show run later and report this time, not their own.
    askedAt = now;
    engine::AdNetwork::Get().Show(appOpenAd);
}

void AppOpen::DestroyAppOpenAd() {
    if (appOpenAd) engine::AdNetwork::Get().Destroy(appOpenAd);
    appOpenAd.reset();
}

void AppOpen::RequestAndLoadAppOpenAd() {
    if (appOpenAd) DestroyAppOpenAd();
    // The keyword belongs to the request; the network here takes none, so it is only built.
    (void)CreateAdRequest();
    loading = engine::AdNetwork::Get().Load(engine::AdKind::AppOpen, UNIT_ID);
    lastLoadError.clear();
    std::weak_ptr<AppOpen*> weak = self;
    loading->onLoaded = [weak] {
        auto alive = weak.lock();
        if (!alive) return;
        AppOpen& a = **alive;
        // Moving the handle keeps the handlers attached below, which go on serving the advert when
        // it is shown.
        a.appOpenAd = std::exchange(a.loading, nullptr);
        a.appOpenExpireTime = Now() + APPOPEN_TIMEOUT;
    };
    loading->onFailedToLoad = [weak](const std::string& e) {
        if (auto alive = weak.lock()) (*alive)->lastLoadError = e;
    };
    loading->onOpened = [weak] {
        if (auto alive = weak.lock())
            AdsReport::Add(engine::AdKind::AppOpen, (*alive)->askedAt, AdsReport::SHOWN);
    };
    loading->onFailedToShow = [weak](const std::string& e) {
        engine::Log::Warning("AppOpen: the advert failed to show: " + e);
        if (auto alive = weak.lock())
            AdsReport::Add(engine::AdKind::AppOpen, (*alive)->askedAt, AdsReport::FAILED);
    };
    loading->onClosed = [weak] {
        auto alive = weak.lock();
        if (!alive) return;
        // The callback is copied before it is called, so it may replace OnAdClosedEvent while
        // running.
        if (auto f = (*alive)->OnAdClosedEvent) f();
    };
}

void AppOpen::OnAppStateChanged(AppState state) {
    engine::Log::Info(std::string("App State is ") +
                      (state == AppState::Foreground ? "Foreground" : "Background"));
    // Only a flag is set here; OnUpdate does the showing, and going to the background does not
    // withdraw a pending one.
    if (state == AppState::Foreground) showNextFrame = true;
}
