/*
 * Brings up the ad network once, then loads, paces and shows interstitial and rewarded adverts,
 * reporting how requests ended. Control runs from Init through the country lookup to
 * OnCountryCode, which picks the configuration, and on to OnNetworkInitialised, which makes the
 * first loads. Shows are handed to the network, whose events come back through handlers that hide
 * the loading screen, report and answer the caller. Both kinds of advert move interstitialTime,
 * from which the pause is measured. Nothing loads until the network has called back, so a rewarded
 * advert asked for earlier gets callback(false).
 */
#include "ads/ads.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "ads/ads_report.h"
#include "core/profile.h"
#include "core/scene_master.h"
#include "core/utils.h"
#include "platform/ads/ad_network.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/http/http_get.h"
#include "platform/log/log.h"

ENGINE_REGISTER_COMPONENT(Ads, "Ads");

namespace {

// Held inside a function so that the clock exists whenever it is first asked for, even during
// static initialisation.
std::function<double()>& ClockSlot() {
    static std::function<double()> clock;
    return clock;
}
// The comma lets a namespace-scope initialiser register the hook and still yield true. A reset
// drops the injected clock and the last country code, so neither carries over.
const bool kReset [[maybe_unused]] = (engine::Runtime::OnReset([] {
                                          ClockSlot() = nullptr;
                                          Ads::UserCountryCode.clear();
                                      }),
                                      true);

std::string Lower(std::string s) {
    // The parameter is unsigned because tolower is undefined for negative values other than EOF,
    // which bytes above 127 become where char is signed.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

engine::AdNetwork& Network() {
    return engine::AdNetwork::Get();
}

void ShowLoading() {
    if (SceneMaster* m = SceneMaster::Instance()) m->ShowLoading(1, false);
}
void HideLoading() {
    if (SceneMaster* m = SceneMaster::Instance()) m->HideLoading();
}

// The lookup's answer: the code when it is a JSON object with "countryCode", else empty.
std::string CountryCodeOf(const std::string& answer) {
    // A failed request arrives here as an empty answer and has already been logged, so it gets no
    // second warning.
    if (answer.empty()) return {};
    // With exceptions turned off, malformed text gives a discarded value to test for instead of a
    // throw.
    nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
    if (j.is_discarded()) {
        engine::Log::Warning("Ads: the country lookup's answer is not JSON");
        return {};
    }
    if (!j.is_object() || !j.contains("countryCode")) {
        engine::Log::Warning("Ads: the country lookup's answer has no \"countryCode\"");
        return {};
    }
    const nlohmann::json& v = j["countryCode"];
    // A value that is not a string is kept as its JSON text, so the number 44 gives "44" and null
    // gives "null".
    std::string code = v.is_string() ? v.get<std::string>() : v.dump();
    engine::Log::Info("ovarin: countryCode: " + code);
    return code;
}

}  // namespace

// The shared cell holds only a pointer back to this object and dies with it, which is what makes
// the handlers' weak pointers expire. Locking one keeps the cell alive, not the Ads object.
Ads::Ads() : self(std::make_shared<Ads*>(this)) {}
// Defined here because the header only forward-declares HttpGet, and the unique_ptr needs the
// complete type to delete it.
Ads::~Ads() = default;

void Ads::SetClock(std::function<double()> clock) {
    ClockSlot() = std::move(clock);
}

double Ads::Now() {
    auto& clock = ClockSlot();
    return clock ? clock() : engine::Time::RealtimeSinceStartup();
}

// [SECTION] initialisation
void Ads::Init() {
    // The second flag covers the wait for the lookup and the network, when initialized is still
    // false and another call would start everything twice.
    if (initialized || initStarted) return;
    initStarted = true;
    // The service's address is configuration; the asset read again on completion is the cached one.
    auto asset = AdsSetting::Load();
    // Without an asset the defaults apply; their geoUrl is empty, so the lookup is skipped and the
    // network starts straight away.
    StartCountryLookup(asset ? *asset : AdsSetting{});
}

void Ads::StartCountryLookup(const AdsSetting& setting) {
    if (setting.geoUrl.empty()) {
        OnCountryCode("");
        return;
    }
    engine::HttpOptions options;
    options.totalTimeout = setting.geoTimeout;
    // Connecting may take at most 3 seconds of the total: a geoTimeout of 4 gives 3, and a
    // geoTimeout of 2 gives 2.
    options.connectTimeout = std::min<double>(setting.geoTimeout, 3.0);
    options.maxBodyBytes = 16 * 1024;  // a country answer is a few hundred bytes
    std::weak_ptr<Ads*> weak = self;
    lookup = std::make_unique<engine::HttpGet>(setting.geoUrl + "/json", options,
                                               [weak](const engine::HttpResult& r) {
                                                   auto alive = weak.lock();
                                                   if (!alive) return;
                                                   std::string answer;
                                                   // A failure is logged but leaves the answer empty,
                                                   // and OnCountryCode still runs, so a dead lookup
                                                   // service delays the adverts without stopping them.
                                                   switch (r.kind) {
                                                       case engine::HttpResult::Kind::Success:
                                                           answer = r.body;
                                                           break;
                                                       case engine::HttpResult::Kind::ProtocolError:
                                                           engine::Log::Warning("HTTP Error: " + r.error);
                                                           break;
                                                       default:
                                                           engine::Log::Warning("Error: " + r.error);
                                                           break;
                                                   }
                                                   (*alive)->OnCountryCode(Lower(CountryCodeOf(answer)));
                                               });
}

// Both the lookup and the path without one end here, and only from here is the network started.
void Ads::OnCountryCode(const std::string& code) {
    UserCountryCode = code;
    auto asset = AdsSetting::Load();
    // An empty code means the country is unknown, so it is kept from matching any list entry.
    bool testCountry = !code.empty() && std::find(TEST_AD_COUNTRY_LIST.begin(), TEST_AD_COUNTRY_LIST.end(),
                                                  code) != TEST_AD_COUNTRY_LIST.end();
    // Chosen before Initialize, because the network's callback reads the unit ids and the debug
    // flag from it.
    adsSetting = (!asset || testCountry) ? AdsSetting{} : *asset;
    std::weak_ptr<Ads*> weak = self;
    Network().Initialize([weak](const engine::AdapterStatus& adapters) {
        if (auto alive = weak.lock()) (*alive)->OnNetworkInitialised(adapters);
    });
    // The pause also counts from here: with the default 35 seconds and a country answer at second
    // 2, interstitials are held back until second 37.
    interstitialTime = static_cast<float>(Now());
}

void Ads::OnNetworkInitialised(const std::vector<std::pair<std::string, bool>>& adapters) {
    // Must come before the two requests, which return at once while this is false.
    networkReady = true;
    RequestInterstitial();
    RequestRewardAd();
    if (adsSetting.debug) {
        Network().SetTestDeviceIds(adsSetting.testDeviceIds);
        engine::Log::Info("ovarin: google mediation test");
    }
    for (const auto& [name, ready] : adapters)
        engine::Log::Info("Adapter: " + name + (ready ? " is initialized." : " not ready."));
    initialized = true;
}

// [SECTION] loading
void Ads::RequestInterstitial() {
    if (!networkReady) return;  // nothing loads before the network is up
    interstitial = Network().Load(engine::AdKind::Interstitial, adsSetting.googleInterstitialUnitIdAndroid);
    // The text belongs to the previous load; left in place, it could make Unfilled misreport the
    // new one.
    interstitialLoadError.clear();
    std::weak_ptr<Ads*> weak = self;
    // Wraps a handler so that it runs only while this object lives, and passes it the object
    // followed by whatever arguments the event carries.
    auto with = [weak](auto fn) {
        return [weak, fn](auto&&... args) {
            if (auto alive = weak.lock()) fn(**alive, args...);
        };
    };
    interstitial->onOpened = with([](Ads& a) { a.HandleOnAdOpened(); });
    interstitial->onClosed = with([](Ads& a) { a.HandleOnAdClosed(); });
    interstitial->onFailedToShow = with([](Ads& a, const std::string& e) {
        engine::Log::Warning("Ads: interstitial failed to show: " + e);
        a.OnAdFailedToShow();
    });
    interstitial->onFailedToLoad = with([](Ads& a, const std::string& e) { a.interstitialLoadError = e; });
}

void Ads::RequestRewardAd() {
    if (!networkReady) return;
    rewardedAd = Network().Load(engine::AdKind::Rewarded, adsSetting.googleRewardUnitIdAndroid);
    rewardedLoadError.clear();
    std::weak_ptr<Ads*> weak = self;
    rewardedAd->onClosed = [weak] {
        if (auto alive = weak.lock()) (*alive)->HandleRewardedAdClosed();
    };
    rewardedAd->onFailedToShow = [weak](const std::string& e) {
        engine::Log::Warning("Ads: rewarded advert failed to show: " + e);
        if (auto alive = weak.lock()) (*alive)->HandleRewardedAdFailedToShow();
    };
    rewardedAd->onFailedToLoad = [weak](const std::string& e) {
        if (auto alive = weak.lock()) (*alive)->rewardedLoadError = e;
    };
}

bool Ads::IsRewardedReady() const {
    return rewardedAd && rewardedAd->IsLoaded();
}

bool Ads::IsInterstitialReady() const {
    return interstitial && interstitial->IsLoaded();
}

// The handle's state is checked first, so an old error text counts only when this load failed. A
// failed load with "No fill" gives NO_FILL, and one with "timeout" gives FAILED.
const char* Ads::Unfilled(const std::shared_ptr<engine::AdHandle>& ad, const std::string& lastError) const {
    // Still loading, never asked, or the network had nothing: no fill; any other failure: failed.
    if (!ad || ad->State() != engine::AdState::LoadFailed || lastError == "No fill")
        return AdsReport::NO_FILL;
    return AdsReport::FAILED;
}

// [SECTION] interstitial
void Ads::ShowInterstitial(const std::string& /*placement*/) {
    double now = Now();
    Profile* profile = Profile::Instance();
    if (profile && profile->VIP()) {
        engine::Log::Error("kestrune VIP");
        AdsReport::Add(engine::AdKind::Interstitial, now, AdsReport::VIP);
        return;
    }
    // With interstitialTime at 100 and an interval of 35, a request at 120 is held back, while one
    // at exactly 135 goes through.
    if (now - interstitialTime < interstitialIntervalTime) {
        AdsReport::Add(engine::AdKind::Interstitial, now, AdsReport::PACED);
        return;
    }
    if (IsInterstitialReady()) {
        // The outcome is known only when a later event arrives, so the time of asking is kept for
        // the report.
        interstitialAskedAt = now;
        ShowLoading();
        if (kestrune::Utils::MobilePlatform()) Network().Show(interstitial);
        return;
    }
    // Reported before the reload, which replaces the handle and clears the error that Unfilled
    // reads.
    AdsReport::Add(engine::AdKind::Interstitial, now, Unfilled(interstitial, interstitialLoadError));
    if (Network().Reachable()) RequestInterstitial();
}

void Ads::HandleOnAdOpened() {
    HideLoading();
    // The pause restarts when the advert opens, not when it was asked for or closed.
    interstitialTime = static_cast<float>(Now());
    AdsReport::Add(engine::AdKind::Interstitial, interstitialAskedAt, AdsReport::SHOWN);
}

void Ads::HandleOnAdClosed() {
    HideLoading();
}

// interstitialTime is left alone, so an advert that never appeared does not restart the pause.
void Ads::OnAdFailedToShow() {
    HideLoading();
    AdsReport::Add(engine::AdKind::Interstitial, interstitialAskedAt, AdsReport::FAILED);
}

// [SECTION] rewarded
void Ads::ShowRewardedAd(std::function<void(bool)> callback, const std::string& /*placementName*/) {
    double now = Now();
    if (IsRewardedReady()) {
        RewardCallback = std::move(callback);
        // A rewarded advert restarts the interstitial pause too, so an interstitial does not
        // follow right behind it.
        interstitialTime = static_cast<float>(now);
        rewardedAskedAt = now;
        Network().Show(rewardedAd);
        return;
    }
    // The outcome has to be read before RequestRewardAd swaps the handle and clears the error.
    AdsReport::Add(engine::AdKind::Rewarded, now, Unfilled(rewardedAd, rewardedLoadError));
    RequestRewardAd();
    if (callback) callback(false);
    kestrune::Utils::Toast("No AD available");
}

void Ads::HandleRewardedAdClosed() {
    // Emptied before the call, so the same callback cannot be answered twice, and one that asks
    // for another rewarded advert can store its successor without losing it.
    auto callback = std::exchange(RewardCallback, nullptr);
    AdsReport::Add(engine::AdKind::Rewarded, rewardedAskedAt, AdsReport::REWARDED);
    if (callback) callback(true);
    HideLoading();
}

// Left alone, a caller that waits for its answer (a screen holding its buttons) would wait for good.
void Ads::HandleRewardedAdFailedToShow() {
    auto callback = std::exchange(RewardCallback, nullptr);
    AdsReport::Add(engine::AdKind::Rewarded, rewardedAskedAt, AdsReport::FAILED);
    if (callback) callback(false);
    HideLoading();
}
