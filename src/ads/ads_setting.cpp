/*
 * Fetches the advert configuration by resource name; on failure it warns and leaves the defaults
 * to the caller.
 */
#include "ads/ads_setting.h"

#include "platform/log/log.h"

std::shared_ptr<AdsSetting> AdsSetting::Load() {
    auto asset = engine::Resources::Load<AdsSetting>("Adsseting");
    if (!asset) engine::Log::Warning("Ads: no usable \"Adsseting\" asset; using the built-in configuration");
    return asset;
}
