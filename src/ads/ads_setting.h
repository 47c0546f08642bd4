#pragma once
// The ad configuration, read from the resources' "Adsseting" asset; defaults when constructed.
#include <optional>
#include <string>
#include <vector>

struct AdsSetting {
    std::string googleRewardUnitIdAndroid = "ca-app-pub-3940256099942544/5224354917";
    std::string googleInterstitialUnitIdAndroid = "ca-app-pub-3940256099942544/1033173712";
    bool debug = false;
    std::vector<std::string> testDeviceIds;
    // Country lookup service address, without the "/json" path; empty: no lookup.
    std::string geoUrl;
    // Seconds; the whole lookup gives up after this.
    double geoTimeout = 4.0;

    // The "Adsseting" asset, or nothing (with a logged reason) when missing or broken.
    static std::optional<AdsSetting> Load();
};
