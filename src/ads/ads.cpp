#include "ads/ads.h"

#include "core/utils.h"

Ads::Ads() = default;
Ads::~Ads() = default;

void Ads::Init() {}

void Ads::ShowRewardedAd(std::function<void(bool)> callback, const std::string&) {
    if (callback) callback(false);
    kestrune::Utils::Toast("No AD available");
}

void Ads::ShowInterstitial(const std::string&) {}
void Ads::RequestInterstitial() {}
void Ads::RequestRewardAd() {}
bool Ads::IsRewardedReady() const {
    return false;
}
bool Ads::IsInterstitialReady() const {
    return false;
}
void Ads::HandleOnAdOpened() {}
void Ads::HandleOnAdClosed() {}
void Ads::OnAdFailedToShow() {}
void Ads::HandleRewardedAdClosed() {}
void Ads::HandleRewardedAdFailedToShow() {}
void Ads::SetClock(std::function<double()>) {}
double Ads::Now() {
    return 0;
}
void Ads::OnCountryCode(const std::string&) {}
void Ads::OnNetworkInitialised() {}
