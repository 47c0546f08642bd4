/*
 * Routes each advert request to the installed override first, then to the ad facade. With neither,
 * a rewarded request is answered false at once, so its caller isn't left waiting, and an
 * interstitial is dropped.
 */
#include "meta/advert.h"

#include <utility>

#include "ads/ads.h"
#include "platform/engine/time.h"

namespace Advert {
namespace {
// A function-local static is built on first use, so an override may be installed even during
// static initialisation.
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
    if (Ads* ads = Ads::Instance()) return ads->ShowRewardedAd(std::move(callback), placementName);
    if (callback) callback(false);
}

void ShowInterstitial(const std::string& placement) {
    if (Interstitial()) return Interstitial()(placement);
    if (Ads* ads = Ads::Instance()) ads->ShowInterstitial(placement);
}

void Override(RewardedFn rewarded, InterstitialFn interstitial) {
    Rewarded() = std::move(rewarded);
    Interstitial() = std::move(interstitial);
}

void Pending::Start() {
    since_ = engine::Time::UnscaledTime();
}

// Started at 10.0, it holds at 14.9 and is free from 15.0 unless End comes first.
bool Pending::Holds() const {
    return since_ && engine::Time::UnscaledTime() - *since_ < WAIT_SECONDS;
}

}  // namespace Advert
