#pragma once
// How the meta screens ask for adverts: through the ad facade (Ads), or through a stand-in that
// tests install to decide the rewarded outcome themselves.
#include <functional>
#include <string>

namespace Advert {

using RewardedFn = std::function<void(std::function<void(bool)> callback, const std::string& placement)>;
using InterstitialFn = std::function<void(const std::string& placement)>;

void ShowRewardedAd(std::function<void(bool)> callback, const std::string& placementName);
void ShowInterstitial(const std::string& placement);

// Tests: replace the facade; empty functions go back to it.
void Override(RewardedFn rewarded, InterstitialFn interstitial);

}  // namespace Advert
