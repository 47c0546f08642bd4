#pragma once
// How the meta screens ask for adverts: through the ad facade (Ads), or through a stand-in that
// tests install to decide the rewarded outcome themselves.
#include <functional>
#include <optional>
#include <string>

namespace Advert {

using RewardedFn = std::function<void(std::function<void(bool)> callback, const std::string& placement)>;
using InterstitialFn = std::function<void(const std::string& placement)>;

void ShowRewardedAd(std::function<void(bool)> callback, const std::string& placementName);
void ShowInterstitial(const std::string& placement);

// Tests: replace the facade; empty functions go back to it.
void Override(RewardedFn rewarded, InterstitialFn interstitial);

// A rewarded advert a screen asked for and has no answer to yet. While it holds, the screen's taps
// start nothing (a second advert, or a plain collect that would close the screen under the one on
// its way); it holds at most WAIT_SECONDS of unscaled time, so a network that never answers gives
// the screen back. An advert that shows takes the pointer and pauses the game meanwhile.
class Pending {
  public:
    static constexpr double WAIT_SECONDS = 5.0;
    void Start();
    void End() { since_.reset(); }
    bool Holds() const;

  private:
    std::optional<double> since_;
};

}  // namespace Advert
