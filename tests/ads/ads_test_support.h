#pragma once
// A fresh runtime, preference store, fake ad network and fake Android bridge per test, with the
// adverts' real-time and local clocks in the test's hands.
#include <chrono>
#include <memory>
#include <string>

#include "ads/ads.h"
#include "ads/app_open.h"
#include "core/core_test_support.h"
#include "platform/ads/fake_ad_network.h"
#include "platform/android/fake_android_bridge.h"
#include "platform/engine/run_report.h"

class AdsTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        auto n = std::make_unique<engine::FakeAdNetwork>();
        net = n.get();
        engine::AdNetwork::Set(std::move(n));
        auto b = std::make_unique<engine::FakeAndroidBridge>();
        bridge = b.get();
        engine::AndroidBridge::Set(std::move(b));
        Ads::SetClock([this] { return now; });
        AppOpen::SetClock([this] { return local; });
        engine::RunReport::Clear("ads");
    }
    void TearDown() override {
        CoreTest::TearDown();
        engine::AdNetwork::Set(nullptr);
        engine::AndroidBridge::Set(nullptr);
        engine::RunReport::Clear("ads");
    }

    // Ads through its initialisation with the network up, both adverts loading.
    Ads& ReadyAds() {
        Ads& ads = *Ads::Instance();
        ads.Init();
        net->FinishInitialize();
        return ads;
    }
    int Toasts(const std::string& text) const {
        bridge->RunUiThread();  // toasts are made on the activity's interface thread
        int n = 0;
        for (const auto& c : bridge->calls)
            if (c.kind == "CallStatic" && c.name == "makeText" && c.args.size() > 1 &&
                std::get_if<std::string>(&c.args[1]) && *std::get_if<std::string>(&c.args[1]) == text)
                ++n;
        return n;
    }
    // The report's outcomes for one kind, in order.
    std::vector<std::string> Outcomes(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& e : engine::RunReport::List("ads"))
            if (e["kind"] == kind) out.push_back(e["outcome"]);
        return out;
    }

    double now = 100.0;
    std::chrono::system_clock::time_point local{};
    engine::FakeAdNetwork* net = nullptr;
    engine::FakeAndroidBridge* bridge = nullptr;
};
