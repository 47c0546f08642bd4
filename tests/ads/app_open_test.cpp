/*
 * Covers the app-open advert: one load at the first frame, a limited life after loading, a single
 * showing, and a show when the app returns to the foreground. Frames drives the component, because
 * both its start and its reaction to the foreground happen in frame updates. The `local` clock
 * gives the advert's age, while FinishLoads and Close play the network.
 */
#include <gtest/gtest.h>

#include "ads/ads_test_support.h"
#include "ads/app_open.h"
#include "platform/log/log.h"

using engine::AdKind;
using namespace std::chrono_literals;

// The limit is exclusive: 239 minutes still shows, 240 minutes is exactly four hours and counts as
// expired.
TEST_F(AdsTest, AppOpenShowsOnlyWhenLoadedAndUnderFourHoursOld) {
    struct Case {
        std::chrono::minutes askedAfterLoad;
        bool shows;
    };
    for (Case c : {Case{0min, true}, Case{239min, true}, Case{240min, false}, Case{600min, false}}) {
        TearDown();
        SetUp();
        // Set before the load finishes, since the age is counted from that moment.
        local = std::chrono::system_clock::time_point{} + 10h;  // loaded at 10:00
        AppOpen& a = *AppOpen::Instance();
        Frames(1);  // starts: asks for one
        ASSERT_EQ(net->LoadCount(AdKind::AppOpen), 1);
        a.ShowAppOpenAd();  // still loading: nothing
        EXPECT_EQ(net->ShowCount(AdKind::AppOpen), 0);
        net->FinishLoads(AdKind::AppOpen);
        local += c.askedAfterLoad;
        a.ShowAppOpenAd();
        EXPECT_EQ(net->ShowCount(AdKind::AppOpen), c.shows ? 1 : 0) << c.askedAfterLoad.count() << " min";
        // The leading "no fill" is the ask made while the advert was still loading.
        std::vector<std::string> expected{"no fill", c.shows ? "shown" : "expired"};
        EXPECT_EQ(Outcomes("appOpen"), expected);
    }
}

TEST_F(AdsTest, AppOpenClosesOnceAndIsSpent) {
    AppOpen& a = *AppOpen::Instance();
    int closed = 0;
    a.OnAdClosedEvent = [&] { ++closed; };
    Frames(1);
    net->FinishLoads(AdKind::AppOpen);
    a.ShowAppOpenAd();
    net->Close(net->shows.back());
    EXPECT_EQ(closed, 1);
    a.ShowAppOpenAd();  // shown adverts are not shown again, and nothing reloads
    EXPECT_EQ(net->ShowCount(AdKind::AppOpen), 1);
    EXPECT_EQ(net->LoadCount(AdKind::AppOpen), 1);
}

TEST_F(AdsTest, AppStateChangesLogAndOnlyForegroundShows) {
    AppOpen& a = *AppOpen::Instance();
    Frames(1);
    net->FinishLoads(AdKind::AppOpen);
    engine::LogCapture log;
    a.OnAppStateChanged(AppOpen::AppState::Background);
    // Gives a show wrongly queued by the background change the frames it would need to appear.
    Frames(2);
    EXPECT_EQ(net->ShowCount(AdKind::AppOpen), 0);
    a.OnAppStateChanged(AppOpen::AppState::Foreground);
    EXPECT_EQ(net->ShowCount(AdKind::AppOpen), 0);  // at the next frame update
    Frames(1);
    EXPECT_EQ(net->ShowCount(AdKind::AppOpen), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "App State is Background"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "App State is Foreground"), 1);
}
