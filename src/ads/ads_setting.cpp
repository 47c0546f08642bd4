#include "ads/ads_setting.h"

std::optional<AdsSetting> AdsSetting::Load() {
    return std::nullopt;
}
