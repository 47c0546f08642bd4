#pragma once
// The one entry point for full-screen adverts: interstitials (paced, never for VIP players) and
// rewarded adverts (on the player's request, with a callback saying whether the reward is due).
// Everything here runs on the main thread; the ad network's events are brought back to it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_setting.h"
#include "core/singleton.h"

namespace engine {
class AdHandle;
class HttpGet;
}  // namespace engine

class Ads : public Singleton<Ads> {
  public:
    // Countries that get the built-in configuration instead of the asset's.
    static inline const std::vector<std::string> TEST_AD_COUNTRY_LIST = {""};
    // Lower-case code from the country lookup; empty when it gave none.
    static inline std::string UserCountryCode;

    Ads();
    ~Ads() override;

    // Once, from GameManager::Init: the country lookup, then the ad network.
    void Init();
    bool Initialized() const { return initialized; }

    // callback(true) exactly once when a shown advert closes; callback(false) at once, with the
    // toast "No AD available" and one reload, when none is loaded; callback(false) when the
    // advert fails to show. A null callback is allowed.
    void ShowRewardedAd(std::function<void(bool)> callback, const std::string& placementName);
    // Shows an interstitial when the pause since the last one allows; never reports back.
    void ShowInterstitial(const std::string& placement);
    void RequestInterstitial();
    void RequestRewardAd();

    bool IsRewardedReady() const;
    bool IsInterstitialReady() const;

    // Ad network events, on the main thread.
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void OnAdFailedToShow();
    void HandleRewardedAdClosed();
    void HandleRewardedAdFailedToShow();

    float InterstitialTime() const { return interstitialTime; }
    void SetInterstitialTime(float value) { interstitialTime = value; }
    int InterstitialIntervalTime() const { return interstitialIntervalTime; }
    void SetInterstitialIntervalTime(int value) { interstitialIntervalTime = value; }

    const AdsSetting& Setting() const { return adsSetting; }

    // Real seconds since start (engine::Time's); tests put their own clock here. Null restores.
    static void SetClock(std::function<double()> clock);
    static double Now();

  private:
    void StartCountryLookup(const AdsSetting& setting);
    void OnCountryCode(const std::string& code);
    void OnNetworkInitialised(const std::vector<std::pair<std::string, bool>>& adapters);
    // What an advert that could not be shown is reported as: the last load's failure.
    const char* Unfilled(const std::shared_ptr<engine::AdHandle>& ad, const std::string& lastError) const;

    std::function<void(bool)> RewardCallback;
    AdsSetting adsSetting;
    bool initialized = false;
    bool initStarted = false;
    bool networkReady = false;
    float interstitialTime = 0;
    int interstitialIntervalTime = 35;
    std::shared_ptr<engine::AdHandle> interstitial;
    std::shared_ptr<engine::AdHandle> rewardedAd;
    std::string interstitialLoadError, rewardedLoadError;
    double interstitialAskedAt = 0, rewardedAskedAt = 0;
    std::unique_ptr<engine::HttpGet> lookup;
    // Handlers hold this weakly: events for a destroyed facade are dropped.
    std::shared_ptr<Ads*> self;
};
