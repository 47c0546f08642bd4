#include "meta/advert.h"

#include <utility>

#if __has_include("ads/ads.h")
#include "ads/ads.h"
#define VORPLEX_HAS_ADS 1
#endif

namespace Advert {
namespace {
RewardedFn& Rewarded() {
    static RewardedFn fn;
    return fn;
}
InterstitialFn& Interstitial() {
    static InterstitialFn fn;
    return fn;
}
}  // namespace

void ShowRewardedAd(std::function<void(bool)> callback, const std::string& placementName) {
    if (Rewarded()) return Rewarded()(std::move(callback), placementName);
#ifdef VORPLEX_HAS_ADS
    if (Ads* ads = Ads::Instance()) return ads->ShowRewardedAd(std::move(callback), placementName);
#endif
    if (callback) callback(false);
}

void ShowInterstitial(const std::string& placement) {
    if (Interstitial()) return Interstitial()(placement);
#ifdef VORPLEX_HAS_ADS
    if (Ads* ads = Ads::Instance()) ads->ShowInterstitial(placement);
#endif
}

void Override(RewardedFn rewarded, InterstitialFn interstitial) {
    Rewarded() = std::move(rewarded);
    Interstitial() = std::move(interstitial);
}

}  // namespace Advert
