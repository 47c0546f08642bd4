#pragma once
// The ad configuration: the resources' "Adsseting" asset, or these defaults when constructed.
#include <string>
#include <vector>

#include "platform/engine/resources.h"

class AdsSetting : public engine::Asset {
  public:
    // The network's published sample units: safe to ship in a build that is not configured.
    std::string googleRewardUnitIdAndroid = "ca-app-pub-3940256099942544/5224354917";
    std::string googleInterstitialUnitIdAndroid = "ca-app-pub-3940256099942544/1033173712";
    bool debug = false;
    std::vector<std::string> testDeviceIds;
    // The country lookup service's address, asked at "/json"; empty: no lookup.
    std::string geoUrl;
    // Seconds before the lookup gives up (connecting, and in all).
    float geoTimeout = 4.0f;

    void Visit(engine::FieldVisitor& v) override {
        v.Field("googleRewardUnitIdAndroid", googleRewardUnitIdAndroid);
        v.Field("googleInterstitialUnitIdAndroid", googleInterstitialUnitIdAndroid);
        v.Field("debug", debug);
        v.Field("testDeviceIds", testDeviceIds);
        v.Field("geoUrl", geoUrl);
        v.Field("geoTimeout", geoTimeout, 0.05f, 30.0f);
    }

    // The asset by its resource name; null when it is missing or broken (the reason is logged).
    static std::shared_ptr<AdsSetting> Load();
};
