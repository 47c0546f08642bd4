#pragma once
// The report's "ads" list: one entry per advert asked for (kind, real seconds, outcome).
#include "platform/ads/ad_network.h"

namespace AdsReport {

inline constexpr const char* SHOWN = "shown";
inline constexpr const char* REWARDED = "rewarded";  // a rewarded advert whose reward was granted
inline constexpr const char* NO_FILL = "no fill";
inline constexpr const char* FAILED = "failed";
inline constexpr const char* PACED = "paced";      // an interstitial held back by the pause
inline constexpr const char* VIP = "vip";          // an interstitial not shown to a VIP player
inline constexpr const char* EXPIRED = "expired";  // an app-open advert past its four hours

void Add(engine::AdKind kind, double time, const char* outcome);

}  // namespace AdsReport
