/*
 * Drives the Ads singleton against a fake network and a hand-set clock, then checks what was
 * loaded, shown, reported and logged. Adverts load only once the network has finished
 * initialising, so the tests go through ReadyAds, or through Init and FinishInitialize by hand.
 * From there a test sets `now`, asks for an advert and plays the network's part with FinishLoads,
 * CompleteShow and Close. The run report, read through Outcomes, gives the result of the asks in
 * order.
 */
#include <gtest/gtest.h>

#include "ads/ads.h"
#include "ads/ads_test_support.h"
#include "core/profile.h"
#include "platform/log/log.h"

using engine::AdKind;
using engine::AdState;

// The limit is inclusive: 135 is exactly 35 s after the start at 100 and shows. The pause then
// counts from 135, so 150 is only 15 s in, while 171 is 36 s in and stopped by the lack of an
// advert alone.
TEST_F(AdsTest, InterstitialsKeepThirtyFiveRealSecondsApart) {
    Ads& ads = ReadyAds();  // the pause starts now, at 100
    net->FinishLoads();
    struct Ask {
        double at;
        bool shows;
    };
    // 110: too soon after the start; 135: shows and restarts the pause; 150: too soon; 171: the
    // shown one is spent, so this only loads; 172: shows the new one (37 s after the last).
    for (Ask a : {Ask{110, false}, Ask{135, true}, Ask{150, false}, Ask{171, false}, Ask{172, true}}) {
        now = a.at;
        // ShowCount adds up over the whole test, so each ask is judged by the difference it makes.
        int before = net->ShowCount(AdKind::Interstitial);
        ads.ShowInterstitial("none");
        EXPECT_EQ(net->ShowCount(AdKind::Interstitial) - before, a.shows ? 1 : 0) << "at " << a.at;
        if (a.shows) {
            EXPECT_FLOAT_EQ(ads.InterstitialTime(), static_cast<float>(a.at));
            // The clock has not moved since the advert was shown, so the pause is the same whether
            // counted from showing or from closing.
            net->Close(net->shows.back());
        }
        // Completes the load that the ask at 171 starts. Without it the ask at 172 would find
        // nothing to show.
        net->FinishLoads();
    }
    // "paced" is an ask refused by the pause; "no fill" is one that got past the pause and found
    // no advert loaded.
    EXPECT_EQ(Outcomes("interstitial"),
              (std::vector<std::string>{"paced", "shown", "paced", "no fill", "shown"}));
}

// The first pause, from 100, is long over at 200, so the refusal at 220 can only come from the
// rewarded advert 20 s earlier. At 235 exactly 35 s have passed and the interstitial shows.
TEST_F(AdsTest, ARewardedAdvertRestartsTheInterstitialPause) {
    Ads& ads = ReadyAds();
    net->FinishLoads();
    now = 200;
    bool granted = false;
    ads.ShowRewardedAd([&](bool ok) { granted = ok; }, "");
    // The reward is answered from within the close, so `granted` is already set on the next line.
    net->Close(net->shows.back());
    EXPECT_TRUE(granted);
    now = 220;
    ads.ShowInterstitial("none");
    EXPECT_EQ(net->ShowCount(AdKind::Interstitial), 0);
    now = 235;
    ads.ShowInterstitial("none");
    EXPECT_EQ(net->ShowCount(AdKind::Interstitial), 1);
}

TEST_F(AdsTest, AVipPlayerNeverSeesAnInterstitial) {
    Profile::Instance()->SetVIP(true);
    Ads& ads = ReadyAds();
    net->FinishLoads();
    engine::LogCapture log;
    // 110 is still inside the opening pause, yet it logs the VIP line like the other three. The
    // VIP refusal therefore does not depend on the pause.
    for (double t : {110.0, 140.0, 1000.0, 5000.0}) {
        now = t;
        ads.ShowInterstitial("none");
    }
    EXPECT_EQ(net->ShowCount(AdKind::Interstitial), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "kestrune VIP"), 4);
    // rewarded adverts are the player's choice and still come
    bool granted = false;
    ads.ShowRewardedAd([&](bool ok) { granted = ok; }, "coin_in_shop");
    net->Close(net->shows.back());
    EXPECT_TRUE(granted);
}

TEST_F(AdsTest, RewardedContract) {
    Ads& ads = ReadyAds();
    // ReadyAds has already asked for one rewarded advert, which is still loading here. The count
    // is taken now so that only the loads caused by the asks below are measured.
    int loads = net->LoadCount(AdKind::Rewarded);
    // nothing loaded yet: false before returning, one toast, one new load
    std::vector<bool> answers;
    ads.ShowRewardedAd([&](bool ok) { answers.push_back(ok); }, "");
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(Toasts("No AD available"), 1);
    EXPECT_EQ(net->LoadCount(AdKind::Rewarded), loads + 1);

    // loaded: shown, nothing said until it closes, then true exactly once
    net->FinishLoads();
    answers.clear();
    ads.ShowRewardedAd([&](bool ok) { answers.push_back(ok); }, "");
    // Kept so that the very same showing can be closed twice.
    auto shown = net->shows.back();
    EXPECT_TRUE(answers.empty());
    net->Close(shown);
    net->Close(shown);  // a second close from the network is ignored
    EXPECT_EQ(answers, std::vector<bool>{true});

    // the shown one is spent: the next ask answers false at once and reloads once
    int loadsBefore = net->LoadCount(AdKind::Rewarded);
    ads.ShowRewardedAd([&](bool ok) { answers.push_back(ok); }, "");
    // The list was not cleared, so `true` is the answer from the close above and `false` the new
    // one.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(net->LoadCount(AdKind::Rewarded), loadsBefore + 1);
    EXPECT_EQ(Toasts("No AD available"), 2);
    ads.ShowRewardedAd(nullptr, "");  // no callback: allowed
    // Five asks would be one too many: the first found nothing, the second was rewarded, and the
    // last two, including the one without a callback, found nothing again.
    EXPECT_EQ(Outcomes("rewarded"), (std::vector<std::string>{"no fill", "rewarded", "no fill", "no fill"}));
}

TEST_F(AdsTest, ARewardedAdvertThatFailsToShowAnswersFalse) {
    Ads& ads = ReadyAds();
    net->FinishLoads();
    // Leaves the show undecided, so that CompleteShow can report its failure below.
    net->showOpensAtOnce = false;
    std::vector<bool> answers;
    ads.ShowRewardedAd([&](bool ok) { answers.push_back(ok); }, "");
    net->CompleteShow(net->shows.back(), false);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(Outcomes("rewarded"), std::vector<std::string>{"failed"});
}

TEST_F(AdsTest, ANetworkThatFailsEveryCallGrantsNothing) {
    Ads& ads = ReadyAds();
    // Fails the loads that ReadyAds started, so neither kind has an advert to offer.
    net->FinishLoads(false);
    net->reachable = false;
    // 900 s after the start, so the pause cannot be what stops the interstitials.
    now = 1000;
    std::vector<bool> answers;
    for (int i = 0; i < 3; ++i) {
        ads.ShowRewardedAd([&](bool ok) { answers.push_back(ok); }, "");
        net->FinishLoads(false);
        ads.ShowInterstitial("none");
    }
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(net->ShowCount(AdKind::Rewarded) + net->ShowCount(AdKind::Interstitial), 0);
    EXPECT_EQ(net->LoadCount(AdKind::Interstitial), 1);  // without a network nothing reloads
}

TEST_F(AdsTest, InitialisesOnceAndLoadsBothKindsWhenTheNetworkIsUp) {
    engine::LogCapture log;
    // Init is called directly instead of through ReadyAds, to see the state between the request to
    // initialise and the network's answer.
    Ads& ads = *Ads::Instance();
    ads.Init();
    EXPECT_FALSE(ads.Initialized());
    EXPECT_EQ(net->loads.size(), 0u);  // nothing loads before the network is up
    // One adapter that is not ready does not hold back the start: both kinds still load.
    net->FinishInitialize({{"Alpha", true}, {"Beta", false}});
    EXPECT_TRUE(ads.Initialized());
    EXPECT_EQ(net->LoadCount(AdKind::Interstitial), 1);
    EXPECT_EQ(net->LoadCount(AdKind::Rewarded), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Adapter: Alpha is initialized."), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Adapter: Beta not ready."), 1);
    // Cleared so that a second request to the network would show up.
    net->initializeCalled = false;
    ads.Init();
    EXPECT_FALSE(net->initializeCalled);
}

TEST_F(AdsTest, TheSettingAssetOrItsDefaults) {
    struct Case {
        const char* file;  // nullptr: no asset
        const char* rewardUnit;
        bool debugLogged;
    };
    // Taken from a default-constructed setting, so the test follows the defaults. It is declared
    // outside the loop because the cases keep pointers into it.
    const std::string defaults = AdsSetting{}.googleRewardUnitIdAndroid;
    for (Case c : {Case{nullptr, defaults.c_str(), false}, Case{"{ not json", defaults.c_str(), false},
                   Case{R"({"googleRewardUnitIdAndroid": 7})", defaults.c_str(), false},
                   Case{R"({"googleRewardUnitIdAndroid": "r-1", "debug": true, "testDeviceIds": ["d1"]})",
                        "r-1", true}}) {
        // Init works only once per Ads, so each case needs a fresh runtime. The asset has to be
        // written after SetUp and before ReadyAds reads it.
        TearDown();
        SetUp();
        if (c.file) WriteAsset("Resources/Adsseting.json", c.file);
        engine::LogCapture log;
        Ads& ads = ReadyAds();
        ASSERT_FALSE(net->loads.empty());
        // The rewarded advert is the last one requested at the start, so the newest load carries
        // its unit.
        EXPECT_EQ(net->loads.back()->UnitId(), c.rewardUnit) << (c.file ? c.file : "no asset");
        EXPECT_EQ(log.Count(engine::LogLevel::Info, "ovarin: google mediation test"), c.debugLogged ? 1 : 0);
        if (c.debugLogged) {
            EXPECT_EQ(net->testDeviceIds, std::vector<std::string>{"d1"});
        }
        EXPECT_TRUE(ads.Initialized());
    }
}
